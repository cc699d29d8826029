// One child of a folder, or one hit of the folder search, as the page gets it.
#pragma once

#include <string>
#include <vector>

#include "lib/json_kinds.h"

namespace nebri::explorer {

struct DirectoryEntry {
  std::string path;  // the folder as the caller gave it, joined with the name
  std::string name;
  bool isDirectory = false;  // a link to a folder counts as a folder
  bool hasChildren = false;  // only ever true for a folder

  bool operator==(const DirectoryEntry&) const = default;
};

// {"path","name","isDirectory","hasChildren"}, keys in that order.
json::Json to_json(const DirectoryEntry& entry);
json::Json to_json(const std::vector<DirectoryEntry>& entries);

}  // namespace nebri::explorer
