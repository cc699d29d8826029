/*
 * Shows GTK message boxes and native file choosers for a calling window and answers through its
 * CommandReply once the user has responded. Each entry point reads its options from the JSON
 * arguments, builds a dialog, connects a response handler and returns without waiting, so the
 * reply comes later from the GTK main loop. What the handler needs travels in a heap-allocated
 * PendingDialog passed as the signal's data; the handler takes ownership of it, replies, then
 * disposes of the dialog. Both choosers share one handler.
 */
#include "shell/dialogs.h"

#include <gtk/gtk.h>

namespace nebri::shell {
namespace {

// A missing key, a value of another type and arguments that are no object all read as "", so
// callers need to test only for empty.
std::string text_of(const json::Json& args, const char* key) {
  return args.is_object() && args.contains(key) && args[key].is_string() ? args[key].get<std::string>() : "";
}

// Only a JSON true counts: the string "true" or the number 1 reads as false.
bool flag_of(const json::Json& args, const char* key) {
  return args.is_object() && args.contains(key) && args[key].is_boolean() && args[key].get<bool>();
}

GtkWindow* parent_of(ShellWindow& caller) { return caller.toplevel ? GTK_WINDOW(caller.toplevel) : nullptr; }

struct PendingDialog {
  CommandReply reply;
  // Chooses the shape of a chooser's answer, a list or a single path; message boxes leave it
  // unread.
  bool multiple = false;
};

void on_message_response(GtkDialog* dialog, int response, gpointer data) {
  std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
  // Closing the box without a button arrives as another response code and so answers false, like
  // Cancel or No.
  pending->reply(json::Json(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void add_filters(GtkFileChooser* chooser, const json::Json& args) {
  if (!args.is_object() || !args.contains("filters") || !args["filters"].is_array()) return;
  for (const auto& filter : args["filters"]) {
    if (!filter.is_object()) continue;
    // The filter starts with a floating reference, which the chooser takes over below, so it is
    // not released here.
    GtkFileFilter* file_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(file_filter, text_of(filter, "name").c_str());
    if (filter.contains("extensions") && filter["extensions"].is_array()) {
      for (const auto& extension : filter["extensions"]) {
        if (!extension.is_string()) continue;
        // Extensions are expected without a dot: "png" becomes "*.png". A lone "*" stays "*",
        // since "*.*" would miss names without a dot, such as "Makefile".
        std::string pattern = "*." + extension.get<std::string>();
        if (extension.get<std::string>() == "*") pattern = "*";
        gtk_file_filter_add_pattern(file_filter, pattern.c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, file_filter);
  }
}

void on_chooser_response(GtkNativeDialog* dialog, int response, gpointer data) {
  std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
  // Stays null unless the user accepts, so a cancelled chooser answers null.
  json::Json result(nullptr);
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    json::Json paths = json::Json::array();
    for (GSList* item = files; item != nullptr; item = item->next) {
      // File names are arbitrary bytes on Linux while JSON text must be UTF-8, so invalid bytes
      // are replaced.
      g_autofree gchar* valid = g_utf8_make_valid(static_cast<const char*>(item->data), -1);
      paths.push_back(std::string(valid));
    }
    g_slist_free_full(files, g_free);
    // With `multiple`, even one chosen file is answered as a list of one.
    if (pending->multiple) result = paths;
    else if (!paths.empty()) result = paths[0];
  }
  pending->reply(result);
  // A native chooser is a plain GObject and no widget, so dropping the reference from its creation
  // replaces gtk_widget_destroy.
  g_object_unref(dialog);
}

}  // namespace

void dialog_message(Shell&, ShellWindow& caller, const json::Json& args, const CommandReply& reply) {
  std::string kind = text_of(args, "kind");
  std::string buttons = text_of(args, "buttons");
  GtkMessageType type = kind == "error" ? GTK_MESSAGE_ERROR : kind == "warning" ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO;
  GtkButtonsType button_set = buttons == "yes-no" ? GTK_BUTTONS_YES_NO
                              : buttons == "ok-cancel" ? GTK_BUTTONS_OK_CANCEL
                                                       : GTK_BUTTONS_OK;
  // A box that asks something gets the question icon only when no kind was given: "yes-no" with
  // "warning" stays a warning.
  if (buttons == "yes-no" || buttons == "ok-cancel") type = kind.empty() ? GTK_MESSAGE_QUESTION : type;
  // The message goes through "%s" so that a percent sign in it, as in "100% done", is not read as
  // a format.
  GtkWidget* dialog = gtk_message_dialog_new(parent_of(caller), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                             button_set, "%s", text_of(args, "message").c_str());
  std::string title = text_of(args, "title");
  gtk_window_set_title(GTK_WINDOW(dialog), title.empty() ? "Nebri" : title.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), new PendingDialog{reply});
  gtk_widget_show(dialog);
}

void dialog_open(Shell&, ShellWindow& caller, const json::Json& args, const CommandReply& reply) {
  bool directory = flag_of(args, "directory");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      text_of(args, "title").empty() ? (directory ? "Open Folder" : "Open File") : text_of(args, "title").c_str(),
      parent_of(caller), directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr,
      nullptr);
  bool multiple = flag_of(args, "multiple");
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), multiple);
  std::string start = text_of(args, "defaultPath");
  // Here `defaultPath` is taken as the folder itself, while dialog_save splits it into folder and
  // name.
  if (!start.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start.c_str());
  add_filters(GTK_FILE_CHOOSER(dialog), args);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // The handler runs after this function has returned, so it gets its own reply, and the same
  // `multiple` as the chooser.
  g_signal_connect(dialog, "response", G_CALLBACK(on_chooser_response), (new PendingDialog{reply, multiple}));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void dialog_save(Shell&, ShellWindow& caller, const json::Json& args, const CommandReply& reply) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      text_of(args, "title").empty() ? "Save File" : text_of(args, "title").c_str(), parent_of(caller),
      GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  std::string start = text_of(args, "defaultPath");
  if (!start.empty()) {
    // "/home/u/notes.txt" gives the folder "/home/u" and the name "notes.txt". If the folder does
    // not exist, only the name is suggested.
    g_autofree gchar* folder = g_path_get_dirname(start.c_str());
    g_autofree gchar* name = g_path_get_basename(start.c_str());
    if (g_file_test(folder, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name);
  }
  add_filters(GTK_FILE_CHOOSER(dialog), args);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_chooser_response), (new PendingDialog{reply, false}));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace nebri::shell
