// The bridge between a page and the native side. The handler lives in an
// isolated script world, so only the relay injected into the top frame can
// reach it; page and relay talk through DOM events carrying JSON text.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "lib/core/answer_form.h"
#include "lib/core/answer_texts.h"
#include "lib/core/capability.h"
#include "lib/json_parse.h"
#include "shell/bridge_scripts.h"
#include "shell/shell.h"

namespace nebri::shell {
namespace {

constexpr const char* kRelayScript = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.invoke;
  if (!handler) return;
  const send = (body) => document.dispatchEvent(new CustomEvent("nebri:reply", { detail: JSON.stringify(body) }));
  // A long string answer is fetched by the page under the name its reply
  // gives. A long JSON answer follows its reply as its text; the reply names
  // where the page fetches the long strings taken out of it, and their places.
  const sendText = (text) => document.dispatchEvent(new CustomEvent("nebri:reply-text", { detail: text }));
  const sendJson = (id, value) => {
    const names = value.nebriStringNames;
    send(Array.isArray(names) ? { id, json: true, strings: names, places: value.nebriStringPlaces } : { id, json: true });
    sendText(value.nebriJsonText);
  };
  const answer = (id, value) => {
    if (value && typeof value === "object" && typeof value.nebriStringName === "string") send({ id, text: true, fetch: value.nebriStringName });
    else if (value && typeof value === "object" && typeof value.nebriJsonText === "string") sendJson(id, value);
    else send({ id, ok: value === undefined ? null : value });
  };
  document.addEventListener("nebri:call", (event) => {
    const text = event.detail;
    if (typeof text !== "string") return;
    // The page writes the id first: a session save may carry whole texts,
    // and parsing all of it here only to find the id held the page's frames.
    const head = /^\{"id":(\d{1,15})[,}]/.exec(text.slice(0, 24));
    let id = head ? Number(head[1]) : 0;
    if (!head) {
      try { id = JSON.parse(text).id; } catch (error) { return; }
    }
    handler.postMessage(text).then(
      (value) => answer(id, value),
      (error) => send({ id, error: error && error.message !== undefined ? String(error.message) : String(error) }));
  });
  window.__nebriDispatch = (name, payload) => {
    let value = null;
    try { value = JSON.parse(payload); } catch (error) { return; }
    document.dispatchEvent(new CustomEvent("nebri:event", { detail: JSON.stringify({ event: name, payload: value }) }));
  };
})();)JS";

std::string page_marker_script(const std::string& label) {
  // The label is one of the program's own window labels, written as a JSON
  // string literal.
  return "window.__nebriShell = Object.freeze({ label: " + json::dump_compact(json::Json(label)) + " });";
}

class ScriptReply {
 public:
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context, std::string label)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))), label_(std::move(label)) {}
  ~ScriptReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  // `form` is the answer as JSON text or as a string's bytes, or its error.
  void answer(Result<AnswerForm>&& form) {
    if (!form.ok()) {
      webkit_script_message_reply_return_error_message(reply_, form.error().c_str());
      return;
    }
    JSCValue* value = form->is_string      ? fetched_string_value(std::move(form->text))
                      : form->is_long_json() ? json_text_value(std::move(*form))
                                           : jsc_value_new_from_json(context_, form->text.c_str());
    if (value == nullptr) {
      webkit_script_message_reply_return_error_message(reply_, out_of_memory_text().c_str());
      return;
    }
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  // A string of the page from UTF-8 bytes, handed over without a copy.
  JSCValue* string_value(std::string&& text) {
    auto* owned = new std::string(std::move(text));
    g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(owned->data(), owned->size(), [](gpointer data) {
      delete static_cast<std::string*>(data);
    }, owned);
    return jsc_value_new_string_from_bytes(context_, bytes);
  }

  // {nebriStringName: the name a long string answer is kept under for the
  // page to fetch}. Made into a script value here, a file's text of 10 MB
  // held the main loop and then the page for hundreds of milliseconds each
  // (converted, copied into the web process, converted there again); a
  // fetched resource streams in and is decoded where it lands.
  JSCValue* fetched_string_value(std::string&& text) {
    JSCValue* object = jsc_value_new_object(context_, nullptr, nullptr);
    g_autoptr(JSCValue) name = jsc_value_new_string(context_, keep_answer_text(label_, std::move(text)).c_str());
    jsc_value_object_set_property(object, "nebriStringName", name);
    return object;
  }

  // {nebriJsonText: the JSON text, nebriStringNames: the names its long
  // strings are kept under for the page to fetch, nebriStringPlaces: where
  // they go}: the relay hands them on, and the page parses the text, fetches
  // the strings and puts them in their places.
  JSCValue* json_text_value(AnswerForm&& form) {
    JSCValue* object = jsc_value_new_object(context_, nullptr, nullptr);
    g_autoptr(JSCValue) string = string_value(std::move(form.text));
    jsc_value_object_set_property(object, "nebriJsonText", string);
    if (form.strings.empty()) return object;
    json::Json names = json::Json::array();
    for (auto& text : form.strings) names.push_back(keep_answer_text(label_, std::move(text)));
    form.strings.clear();
    g_autoptr(JSCValue) name_list = jsc_value_new_from_json(context_, json::dump_compact(names).c_str());
    g_autoptr(JSCValue) places = jsc_value_new_from_json(context_, form.string_places.c_str());
    if (name_list == nullptr || places == nullptr) {
      // The page is never told these names, so it fetches none of them.
      for (const auto& name : names) drop_answer_text(name.get<std::string>(), label_);
      g_object_unref(object);
      return nullptr;
    }
    jsc_value_object_set_property(object, "nebriStringNames", name_list);
    jsc_value_object_set_property(object, "nebriStringPlaces", places);
    return object;
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  // The window whose page asked: only it may fetch the answer's long strings.
  std::string label_;
};

// The command and arguments of a call's message.
Result<CommandCall> command_call(const char* text, const std::string& label) {
  auto parsed = json::parse_json(text);
  if (!parsed || !parsed->is_object() || !parsed->contains("command") || !(*parsed)["command"].is_string()) {
    return make_error(parsed ? "The call is not a valid command message."
                             : "The call is not a valid command message: " + parsed.error());
  }
  json::Json& message = parsed.value();
  std::string command = message["command"].get<std::string>();
  // Moved, never copied: a copy would walk the page's tree once more.
  json::Json args = message.contains("args") ? std::move(message["args"]) : json::Json::object();
  return CommandCall{std::move(command), std::move(args), label};
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  // The reply holds WebKit objects: whichever thread drops the last
  // reference, they are released on the main loop.
  std::shared_ptr<ScriptReply> shared(new ScriptReply(reply, jsc_value_get_context(value), window->label), [](ScriptReply* held) {
    if (g_main_context_is_owner(g_main_context_default())) delete held;
    else run_on_main([held]() { delete held; });
  });
  // Answers exactly once, always on the main loop.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  // The answer's text is made by whichever thread answers, so a large answer
  // of a command that runs on a worker is never serialised on the main loop.
  CommandReply answer = [shared, answered](Result<json::Json> result) {
    if (answered->exchange(true)) return;
    auto form = std::make_shared<Result<AnswerForm>>(answer_form(std::move(result)));
    run_on_main([shared, form]() { shared->answer(std::move(*form)); });
  };

  Shell* shell = Shell::current();
  const char* uri = window->view ? webkit_web_view_get_uri(window->view) : nullptr;
  if (shell == nullptr || uri == nullptr || !g_str_has_prefix(uri, "app://localhost/")) {
    answer(make_error("Calls are only accepted from the program's own pages."));
    return TRUE;
  }
  if (!jsc_value_is_string(value)) {
    answer(make_error("The call was not sent as text."));
    return TRUE;
  }
  std::shared_ptr<gchar> text(jsc_value_to_string(value), g_free);
  // A command that runs on a worker has its arguments parsed there too: a
  // session save may carry whole texts, and parsing them here would hold
  // the window's next frames back.
  auto head = command_at_head(text.get());
  if (head && !label_matches("tab-preview-*", window->label) &&
      command_mode(shell->command_table(), *head) == CommandMode::Asynchronous && shell->commands().run_blocking) {
    const CommandTable& table = shell->command_table();
    const CommandContext& context = shell->commands();
    context.run_blocking([&table, &context, text, name = *head, label = window->label, answer]() {
      auto call = command_call(text.get(), label);
      if (!call) return answer(make_error(call.error()));
      // The head said which command this is; a message that says otherwise
      // is not one the page wrote.
      if (call->name != name) return answer(make_error("The call is not a valid command message."));
      if (!command_run_here(table, context, *call, answer)) answer(make_error(command_not_found_text(name)));
    });
    return TRUE;
  }
  auto parsed = command_call(text.get(), window->label);
  text.reset();
  if (!parsed) {
    answer(make_error(parsed.error()));
    return TRUE;
  }
  std::string command = parsed->name;
  json::Json args = std::move(parsed->args);

  constexpr std::string_view kShellPrefix = "shell:";
  if (command.rfind(kShellPrefix, 0) == 0) {
    run_shell_operation(*shell, *window, command.substr(kShellPrefix.size()), args, answer);
    return TRUE;
  }
  // Preview windows only draw a dragged tab's title: they get none of the
  // program's own commands.
  if (label_matches("tab-preview-*", window->label)) {
    answer(make_error(operation_refused_text(command)));
    return TRUE;
  }
  CommandCall call{command, std::move(args), window->label};
  if (!command_registry(shell->command_table(), shell->commands(), std::move(call), answer)) {
    answer(make_error(command_not_found_text(command)));
  }
  return TRUE;
}

}  // namespace

void install_bridge(WebKitUserContentManager* content, const std::string& label, const char* world,
                    ShellWindow* window) {
  std::string marker = page_marker_script(label);
  g_autoptr(WebKitUserScript) marker_script = webkit_user_script_new(
      marker.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, marker_script);

  g_autoptr(WebKitUserScript) relay = webkit_user_script_new_for_world(
      kRelayScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr,
      nullptr);
  webkit_user_content_manager_add_script(content, relay);

  g_signal_connect(content, "script-message-with-reply-received::invoke", G_CALLBACK(on_message), window);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "invoke", world);
}

void uninstall_bridge(WebKitUserContentManager* content, const char* world) {
  webkit_user_content_manager_unregister_script_message_handler_in_world(content, "invoke", world);
  g_signal_handlers_disconnect_matched(content, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                       reinterpret_cast<gpointer>(on_message), nullptr);
}

}  // namespace nebri::shell
