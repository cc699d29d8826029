// Commands of the documents subsystem: files, the state file, the session.
#include "documents/command_table.h"

#include "documents/commands.h"
#include "lib/core/command_shorthand.h"

namespace nebri::documents {

using namespace command_shorthand;

void add_document_commands(CommandTable& table) {
  table.push_back(sync("path_kind", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(path, args.string("path"));
    reply(json::Json(path_kind(path)));
  }));
  // A file of any size is read, checked and turned into its answer on a
  // worker: the windows keep responding meanwhile.
  table.push_back(on_worker("read_file_text", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(path, args.string("path"));
    // Optional: the page's early read of a file that may need the large-file question.
    NEBRI_ARG(max_bytes, args.optional_u64("maxBytes"));
    auto text = read_file_text(path, max_bytes ? static_cast<std::size_t>(*max_bytes) : SIZE_MAX);
    if (!text) return reply(make_error(text.error()));
    reply(json::Json(std::move(text).value()));
  }));
  table.push_back(sync("write_file_text", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(path, args.string("path"));
    NEBRI_ARG(contents, args.string("contents"));
    answer_status(reply, write_file_text(path, contents));
  }));
  table.push_back(sync("file_byte_length", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(path, args.string("path"));
    answer(reply, file_byte_length(path), [](std::uint64_t n) { return json::Json(n); });
  }));
  table.push_back(sync("file_fingerprint", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(path, args.string("path"));
    answer(reply, file_fingerprint(path),
           [](const FileFingerprint& print) { return to_json(print); });
  }));
  table.push_back(sync("create_file", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(directory, args.string("directory"));
    NEBRI_ARG(name, args.string("name"));
    answer_status(reply, create_file(directory, name));
  }));
  table.push_back(sync("create_folder", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(directory, args.string("directory"));
    NEBRI_ARG(name, args.string("name"));
    answer_status(reply, create_folder(directory, name));
  }));
  table.push_back(sync("rename_path", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(path, args.string("path"));
    NEBRI_ARG(new_name, args.string("newName"));
    answer_status(reply, rename_path(path, new_name));
  }));
  table.push_back(sync("delete_path", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(path, args.string("path"));
    answer_status(reply, delete_path(path));
  }));
  table.push_back({"choose_save_path", CommandMode::Asynchronous,
                   [](Ctx, Args args, Label, Reply reply) {
                     NEBRI_ARG(default_path, args.string("defaultPath"));
                     (void)default_path;
                     reply(make_error("This save dialog is only used on Windows."));
                   }});
  // Read at every start with every tab's text: on a worker, so the window
  // paints its first frames while the store is read. The main window's first
  // ask takes the answer read while its page was being loaded.
  table.push_back(on_worker("saved_app_state", [](Ctx context, Args, Label label, Reply reply) {
    if (label == "main" && context.early_app_state) {
      if (auto early = context.early_app_state->take()) return reply(std::move(*early));
    }
    reply(saved_app_state_answer(context.app));
  }));
  table.push_back(sync("save_workspace_state", [](Ctx context, Args args, Label, Reply reply) {
    NEBRI_ARG(workspace_path, args.optional_string("workspacePath"));
    NEBRI_ARG(sidebar_width, args.u32("sidebarWidth"));
    answer_status(reply, save_workspace_state(context.app, std::move(workspace_path),
                                                         sidebar_width));
  }));
  table.push_back(sync("save_window_geometry", [](Ctx context, Args args, Label, Reply reply) {
    NEBRI_ARG(width, args.u32("width"));
    NEBRI_ARG(height, args.u32("height"));
    NEBRI_ARG(x, args.i32("x"));
    NEBRI_ARG(y, args.i32("y"));
    NEBRI_ARG(maximized, args.boolean("maximized"));
    answer_status(reply, save_window_geometry(context.app, width, height, x, y, maximized));
  }));
  // The session saves run on a worker: they write and flush the changed
  // tabs' text, and on the event loop that held the window's next frames
  // back while the user went on typing. The page sends one save at a time.
  table.push_back(on_worker("save_open_file_session", [](Ctx context, Args args, Label, Reply reply) {
    NEBRI_ARG(paths, args.string_list("paths"));
    NEBRI_ARG(active_path, args.optional_string("activePath"));
    NEBRI_ARG(tabs, args.required<std::vector<SentTab>>("tabs", sent_tab_list_from_json));
    NEBRI_ARG(tab_order, args.string_list("tabOrder"));
    NEBRI_ARG(active_tab_id, args.optional_string("activeTabId"));
    answer_status(reply, save_open_file_session(
                             context.app, std::move(paths), std::move(active_path), std::move(tabs),
                             std::move(tab_order), std::move(active_tab_id)));
  }));
  table.push_back(on_worker("stage_session_text_part", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(key, args.string("key"));
    NEBRI_ARG(index, args.u64("index"));
    NEBRI_ARG(text, args.string("text"));
    answer_status(reply, stage_text_part(key, index, std::move(text)));
  }));
  table.push_back(on_worker("save_open_file_session_view_state", [](Ctx context, Args args, Label,
                                                               Reply reply) {
    NEBRI_ARG(tabs, args.required<std::vector<SavedTabViewState>>(
                        "tabs", saved_tab_view_state_list_from_json));
    NEBRI_ARG(active_path, args.optional_string("activePath"));
    NEBRI_ARG(active_tab_id, args.optional_string("activeTabId"));
    answer_status(reply, save_open_file_session_view_state(
                             context.app, std::move(tabs), std::move(active_path),
                             std::move(active_tab_id)));
  }));
}

}  // namespace nebri::documents
