/*
 * Turns folder entries into JSON for the page; the list form calls the single form for each entry
 * and keeps their order, so an empty list gives an empty array.
 */
#include "explorer/directory_entry.h"

namespace nebri::explorer {

json::Json to_json(const DirectoryEntry& entry) {
  json::Json out = json::Json::object();
  out["path"] = entry.path;
  out["name"] = entry.name;
  out["isDirectory"] = entry.isDirectory;
  out["hasChildren"] = entry.hasChildren;
  return out;
}

json::Json to_json(const std::vector<DirectoryEntry>& entries) {
  json::Json out = json::Json::array();
  for (const auto& entry : entries) out.push_back(to_json(entry));
  return out;
}

}  // namespace nebri::explorer
