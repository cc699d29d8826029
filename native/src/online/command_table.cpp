/*
 * Adds five commands to the program's command table, tying each name to the online function that
 * does the work. A handler reads its arguments by name, where it has some, calls that function
 * with the shared sites and passes the result on with the reply. The two that open a page are
 * synchronous; the two checks and the message are asynchronous.
 */
#include "online/command_table.h"

#include "lib/core/command_shorthand.h"
#include "online/contact.h"
#include "online/update_check.h"
#include "online/update_pages.h"

namespace nebri::online {

using namespace command_shorthand;

namespace {

// Built on the first call and then shared by all the handlers; a static local is initialised once
// even when several threads arrive together.
const Sites& sites() {
  static const Sites built = Sites::from_build();
  return built;
}

}  // namespace

void add_online_commands(CommandTable& table) {
  // The network commands wait up to 12 s: they run on the worker pool so
  // that no window stops reacting meanwhile.
  table.push_back({"check_app_update", CommandMode::Asynchronous, [](Ctx, Args, Label, Reply reply) {
                     answer(reply, check_app_update(sites()),
                            [](const AppUpdateInfo& info) { return to_json(info); });
                   }});
  table.push_back({"open_app_update_page", CommandMode::Synchronous, [](Ctx, Args args, Label, Reply reply) {
                     NEBRI_ARG(language, args.string("language"));
                     answer_status(reply, open_app_update_page(sites(), language));
                   }});
  table.push_back({"open_latest_version_page", CommandMode::Synchronous,
                   [](Ctx, Args args, Label, Reply reply) {
                     NEBRI_ARG(language, args.string("language"));
                     answer_status(reply, open_latest_version_page(sites(), language));
                   }});
  table.push_back({"check_contact_access", CommandMode::Asynchronous, [](Ctx, Args, Label, Reply reply) {
                     // False is a valid answer here; a check that failed is an error in the Result
                     // instead.
                     answer(reply, check_contact_access(sites()), [](bool open) { return json::Json(open); });
                   }});
  table.push_back({"send_contact_message", CommandMode::Asynchronous,
                   [](Ctx, Args args, Label, Reply reply) {
                     NEBRI_ARG(message, args.string("message"));
                     NEBRI_ARG(reply_email, args.string("replyEmail"));
                     answer_status(reply, send_contact_message(sites(), message, reply_email));
                   }});
}

}  // namespace nebri::online
