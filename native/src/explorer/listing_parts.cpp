/*
 * Hands out a long listing in parts under one mutex. A first call cuts the opening part and stores
 * the remainder under an id; later calls pass that id until a part comes back with listing 0.
 */
#include "explorer/listing_parts.h"

#include <algorithm>
#include <iterator>

namespace nebri::explorer {

json::Json to_json(const ListingPart& part) {
  json::Json out = json::Json::object();
  out["listing"] = part.listing == 0 ? json::Json(nullptr) : json::Json(part.listing);
  out["total"] = part.total;
  out["entries"] = to_json(part.entries);
  return out;
}

ListingPart ListingParts::take(Held& held, std::size_t count) {
  ListingPart part;
  part.total = held.entries.size();
  // With 10 entries, next at 8 and a count of 5, end is 8 + min(5, 2) = 10. A count of 0 becomes
  // 1, so each read of a held listing moves forward.
  std::size_t end = held.next + std::min(std::max<std::size_t>(count, 1), held.entries.size() - held.next);
  part.entries.assign(std::make_move_iterator(held.entries.begin() + static_cast<std::ptrdiff_t>(held.next)),
                      std::make_move_iterator(held.entries.begin() + static_cast<std::ptrdiff_t>(end)));
  // Moved-out entries keep their slots, so the vector's size still gives the right total for later
  // parts.
  held.next = end;
  if (end < held.entries.size()) part.listing = held.id;
  return part;
}

ListingPart ListingParts::start(std::vector<DirectoryEntry> entries, std::size_t count) {
  std::lock_guard lock(mutex_);
  // Ids start at 1, which leaves 0 free to mean that nothing is held.
  Held held{++last_id_, std::move(entries), 0};
  ListingPart part = take(held, count);
  if (part.listing == 0) return part;
  if (held_.size() == kHeld) held_.pop_front();
  held_.push_back(std::move(held));
  return part;
}

Result<ListingPart> ListingParts::next(std::uint64_t listing, std::size_t count) {
  std::lock_guard lock(mutex_);
  auto found = std::find_if(held_.begin(), held_.end(), [listing](const Held& held) { return held.id == listing; });
  if (found == held_.end()) return make_error(kListingGoneText);
  ListingPart part = take(*found, count);
  if (part.listing == 0) held_.erase(found);
  return part;
}

}  // namespace nebri::explorer
