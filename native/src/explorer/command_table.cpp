// Commands of the explorer: folder children, folder search, cancellation.
#include "explorer/command_table.h"

#include <memory>

#include "explorer/directory_children.h"
#include "explorer/directory_search.h"
#include "explorer/listing_parts.h"
#include "lib/core/command_shorthand.h"

namespace nebri::explorer {

using namespace command_shorthand;

namespace {

Result<json::Json> entries_json(const Result<std::vector<DirectoryEntry>>& entries) {
  if (!entries) return make_error(entries.error());
  return to_json(*entries);
}

// The calling window's counter; a context without search state (a test of
// one call) gets a counter of its own.
DirectorySearchState::Counter counter_of(Ctx context, Label window_label) {
  if (context.search_state != nullptr) return context.search_state->generation_for(window_label);
  return std::make_shared<std::atomic<std::uint64_t>>(0);
}

// The listings read only in part, for every window of the program.
ListingParts& held_listings() {
  static ListingParts parts;
  return parts;
}

}  // namespace

void add_explorer_commands(CommandTable& table) {
  // A long folder is listed on the pool, so it stops no window.
  table.push_back({"directory_children", CommandMode::Asynchronous, [](Ctx, Args args, Label, Reply reply) {
                     NEBRI_ARG(path, args.string("path"));
                     NEBRI_ARG(show_ignored, args.boolean("showIgnored"));
                     reply(entries_json(directory_children(path, show_ignored)));
                   }});
  // The same listing in parts: the first `count` entries now, the rest
  // through directory_children_part, so no answer is large.
  table.push_back(on_worker("directory_children_start", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(path, args.string("path"));
    NEBRI_ARG(show_ignored, args.boolean("showIgnored"));
    NEBRI_ARG(count, args.u64("count"));
    auto entries = directory_children(path, show_ignored);
    if (!entries) return reply(make_error(entries.error()));
    reply(to_json(held_listings().start(std::move(*entries), count)));
  }));
  table.push_back(on_worker("directory_children_part", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(listing, args.u64("listing"));
    NEBRI_ARG(count, args.u64("count"));
    auto part = held_listings().next(listing, count);
    if (!part) return reply(make_error(part.error()));
    reply(to_json(*part));
  }));
  table.push_back({"search_directory_entries", CommandMode::Dispatched,
                   [](Ctx context, Args args, Label window_label, Reply reply) {
                     NEBRI_ARG(path, args.string("path"));
                     NEBRI_ARG(query, args.string("query"));
                     NEBRI_ARG(show_ignored, args.boolean("showIgnored"));
                     NEBRI_ARG(request_id, args.u64("requestId"));
                     // Raised here, before the work is queued: an older search
                     // of this window stops at its next check even while this
                     // one still waits for a worker.
                     auto counter = counter_of(context, window_label);
                     DirectorySearchState::raise_to(counter, request_id);
                     queue_blocking(context, "search_directory_entries", reply,
                                    [path = std::move(path), query = std::move(query), show_ignored,
                                     counter, request_id]() {
                                      return entries_json(search_directory_entries_in_path(
                                          path, query, show_ignored, *counter, request_id));
                                    });
                   }});
  table.push_back({"cancel_directory_search", CommandMode::Synchronous,
                   [](Ctx context, Args args, Label window_label, Reply reply) {
                     NEBRI_ARG(request_id, args.u64("requestId"));
                     DirectorySearchState::raise_to(counter_of(context, window_label), request_id);
                     reply(json::Json(nullptr));
                   }});
}

}  // namespace nebri::explorer
