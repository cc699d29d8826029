/*
 * Registers the preview's two commands, each of which takes a "url" argument and answers through
 * the reply callback.
 */
#include "markdown/command_table.h"

#include "lib/core/open_external.h"
#include "markdown/image_fetch.h"
#include "markdown/web_url.h"

namespace nebri::markdown {

void add_markdown_commands(CommandTable& table) {
  table.push_back({"open_markdown_web_link", CommandMode::Synchronous,
                   [](const CommandContext&, const CommandArgs& args, const std::string&, const CommandReply& reply) {
                     NEBRI_ARG(url, args.string("url"));
                     auto checked = markdown_web_url(url);
                     if (!checked) {
                       reply(make_error(checked.error()));
                       return;
                     }
                     // What is opened is the address as written out by the check, not the text
                     // that came in.
                     answer_status(reply, open_external_url(checked->href()));
                   }});
  // The fetch blocks its caller until the image is there or about 15 seconds have passed, hence
  // the asynchronous mode.
  table.push_back({"fetch_markdown_image", CommandMode::Asynchronous,
                   [](const CommandContext&, const CommandArgs& args, const std::string&, const CommandReply& reply) {
                     NEBRI_ARG(url, args.string("url"));
                     answer(reply, fetch_markdown_image_data(url), [](const std::string& data) { return json::Json(data); });
                   }});
}

}  // namespace nebri::markdown
