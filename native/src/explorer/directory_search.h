// The fuzzy search of every file and folder name below a folder. A search
// carries its request id and the window's counter of the newest request:
// once the counter moves past the id, the search stops at its next check
// with "DIRECTORY_SEARCH_CANCELLED".
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "explorer/directory_entry.h"
#include "lib/result.h"

namespace nebri::explorer {

inline constexpr const char* kSearchCancelledText = "DIRECTORY_SEARCH_CANCELLED";
inline constexpr std::size_t kKeptPerKind = 300;

// The best 300 matching files, then the best 300 matching folders, each
// best first. Symbolic links are neither returned nor entered, left-out
// ignored folders neither; a folder is entered only once, and only when its
// canonical path lies inside the root's.
Result<std::vector<DirectoryEntry>> search_directory_entries_in_path(
    const std::string& path, const std::string& query, bool show_ignored,
    const std::atomic<std::uint64_t>& counter, std::uint64_t request_id);

}  // namespace nebri::explorer
