// A folder listing read in parts: the parts joined are the whole listing,
// a listing read to its end or pushed out by newer ones is let go, and the
// commands answer the same entries as the whole listing.
#include <vector>

#include "documents_test_support.h"
#include "explorer/directory_children.h"
#include "explorer/listing_parts.h"
#include "lib/core/registry.h"
#include "program/commands.h"

namespace nebri::explorer {
namespace {

namespace fs = std::filesystem;
using documents::testing::write_bytes;

// Each entry has its own name and path, and every third one is a folder, so a lost, repeated or
// swapped entry shows up when two lists are compared.
std::vector<DirectoryEntry> numbered(std::size_t count) {
  std::vector<DirectoryEntry> entries;
  for (std::size_t index = 0; index < count; index += 1) {
    std::string name = "e" + std::to_string(index);
    entries.push_back({"/f/" + name, name, index % 3 == 0, false});
  }
  return entries;
}

// Reads a listing to its end; the sizes of the parts go to `sizes`.
std::vector<DirectoryEntry> read_all(ListingParts& parts, std::vector<DirectoryEntry> entries, std::size_t first,
                                     std::size_t count, std::vector<std::size_t>& sizes) {
  // The size is taken before the entries are moved into the store, because the moved-from vector
  // can no longer be relied on for it.
  std::size_t total = entries.size();
  ListingPart part = parts.start(std::move(entries), first);
  std::vector<DirectoryEntry> joined;
  while (true) {
    // Every part repeats the size of the whole listing, not its own size or what is left.
    EXPECT_EQ(part.total, total);
    sizes.push_back(part.entries.size());
    joined.insert(joined.end(), part.entries.begin(), part.entries.end());
    // A listing id of 0 marks the last part. Any other id is what next() needs to go on.
    if (part.listing == 0) break;
    auto next = parts.next(part.listing, count);
    // The failure is recorded with ADD_FAILURE because an ASSERT macro cannot be used in a
    // function that returns a value. The loop must stop here, as there is no further part to read.
    if (!next) {
      ADD_FAILURE() << next.error();
      break;
    }
    part = std::move(*next);
  }
  return joined;
}

TEST(ListingParts, PartsJoinToTheWholeListingInOrder) {
  struct Case {
    std::size_t entries, first, count;
    std::vector<std::size_t> sizes;
  };
  // With 25 entries, a first part of 4 and then 7 at a time, the sizes are 4, 7, 7 and 7. The last
  // part ends exactly at the end and already says so, so no empty part follows it. An empty
  // listing still gives one part, of size 0.
  const Case cases[] = {
      {0, 10, 10, {0}},
      {5, 10, 10, {5}},
      {10, 10, 3, {10}},
      {11, 10, 3, {10, 1}},
      {25, 4, 7, {4, 7, 7, 7}},
      {3, 0, 0, {1, 1, 1}},  // a count of 0 still moves on by one
  };
  for (const auto& c : cases) {
    ListingParts parts;
    std::vector<std::size_t> sizes;
    EXPECT_EQ(read_all(parts, numbered(c.entries), c.first, c.count, sizes), numbered(c.entries)) << c.entries;
    EXPECT_EQ(sizes, c.sizes) << c.entries << " entries, first " << c.first << ", then " << c.count;
  }
}

TEST(ListingParts, AListingReadToItsEndOrPushedOutIsGone) {
  ListingParts parts;
  // Four entries read two at a time are finished by the first next(), which lets the listing go. A
  // second next() with the same id therefore fails instead of giving an empty part.
  ListingPart read = parts.start(numbered(4), 2);
  ASSERT_NE(read.listing, 0u);
  ASSERT_TRUE(parts.next(read.listing, 2).ok());
  auto after_end = parts.next(read.listing, 2);
  ASSERT_FALSE(after_end.ok());
  EXPECT_EQ(after_end.error(), kListingGoneText);

  ListingPart oldest = parts.start(numbered(4), 1);
  std::vector<std::uint64_t> newer;
  // Each new listing gives out one of its four entries and so stays unfinished and held. After
  // kHeld of them the oldest has been pushed out, but none of the newer ones has.
  for (std::size_t index = 0; index < ListingParts::kHeld; index += 1) newer.push_back(parts.start(numbered(4), 1).listing);
  EXPECT_EQ(parts.next(oldest.listing, 1).error(), kListingGoneText);
  for (auto id : newer) {
    auto part = parts.next(id, 1);
    ASSERT_TRUE(part.ok()) << part.error();
    // The first part gave out e0, so each listing goes on at e1 with its own position.
    EXPECT_EQ(part->entries.front().name, "e1");
  }
  // An id that was never given out gets the same answer as one that is gone.
  EXPECT_EQ(parts.next(987654, 1).error(), kListingGoneText);
}

class ListingPartCommands : public documents::testing::TempHomeTest {
 protected:
  // The slot can be a plain local captured by reference only because the reply arrives before the
  // dispatch returns. Each call builds a new context, so a listing id has to stay valid from one
  // context to the next.
  Result<json::Json> call(const std::string& name, json::Json args) {
    CommandContext context;
    context.app = app_;
    std::optional<Result<json::Json>> slot;
    // No blocking pool: the handler runs inside the dispatch.
    command_registry(program::program_commands(), context, {name, std::move(args), "main"},
                     [&slot](Result<json::Json> result) { slot.emplace(std::move(result)); });
    if (!slot) return make_error("<no reply>");
    return std::move(*slot);
  }
};

TEST_F(ListingPartCommands, ThePartsAnswerTheWholeListingsEntries) {
  fs::path folder = root_ / "tree";
  // Seven files and the folder sub make the eight entries expected below; node_modules is left out
  // because showIgnored is false.
  for (int index = 0; index < 7; index += 1) write_bytes(folder / ("file" + std::to_string(index)), "x");
  fs::create_directories(folder / "sub" / "inner");
  fs::create_directories(folder / "node_modules");
  auto whole = call("directory_children", {{"path", folder.string()}, {"showIgnored", false}});
  ASSERT_TRUE(whole.ok()) << whole.error();

  auto first = call("directory_children_start", {{"path", folder.string()}, {"showIgnored", false}, {"count", 3}});
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first->at("total").get<std::size_t>(), 8u);
  json::Json joined = first->at("entries");
  json::Json listing = first->at("listing");
  // In JSON the last part has a null listing, where ListingPart has 0. The eight entries arrive as
  // 3, 2, 2 and 1.
  while (!listing.is_null()) {
    auto part = call("directory_children_part", {{"listing", listing}, {"count", 2}});
    ASSERT_TRUE(part.ok()) << part.error();
    for (const auto& entry : part->at("entries")) joined.push_back(entry);
    listing = part->at("listing");
  }
  EXPECT_EQ(json::dump_compact(joined), json::dump_compact(*whole));
  EXPECT_EQ(joined.at(0).at("name").get<std::string>(), "sub");

  // file0 exists but is a file, so the refusal comes at the start and no listing is made.
  auto missing = call("directory_children_start", {{"path", (folder / "file0").string()}, {"showIgnored", false}, {"count", 3}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), kNotADirectoryText);
  auto gone = call("directory_children_part", {{"listing", 424242}, {"count", 2}});
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error(), kListingGoneText);
}

}  // namespace
}  // namespace nebri::explorer
