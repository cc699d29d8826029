// A long folder listing handed over in parts, so that no single answer is
// large enough to hold the page: the first part comes with the listing, the
// rest is held here until it has been read, part by part, in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "explorer/directory_entry.h"
#include "lib/result.h"

namespace nebri::explorer {

inline constexpr const char* kListingGoneText = "The folder listing is no longer held.";

struct ListingPart {
  std::uint64_t listing = 0;  // 0: nothing more is held, this part ends it
  std::size_t total = 0;      // entries in the whole listing
  std::vector<DirectoryEntry> entries;
};

// {"listing","total","entries"}; a listing of 0 is written as null.
json::Json to_json(const ListingPart& part);

class ListingParts {
 public:
  // Listings read only in part are kept up to this number; a newer one
  // drops the oldest, whose next read then answers kListingGoneText.
  static constexpr std::size_t kHeld = 8;

  // The first `count` entries (at least one); the rest is held when any is left.
  ListingPart start(std::vector<DirectoryEntry> entries, std::size_t count);
  // The next `count` entries (at least one) of a held listing; its last part lets it go.
  Result<ListingPart> next(std::uint64_t listing, std::size_t count);

 private:
  struct Held {
    std::uint64_t id;
    std::vector<DirectoryEntry> entries;
    std::size_t next;
  };
  static ListingPart take(Held& held, std::size_t count);

  std::mutex mutex_;
  std::deque<Held> held_;
  std::uint64_t last_id_ = 0;
};

}  // namespace nebri::explorer
