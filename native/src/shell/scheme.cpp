#include "shell/scheme.h"

#include <webkit2/webkit2.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "lib/core/answer_texts.h"
#include "shell/shell.h"

namespace nebri::shell {
namespace {

std::span<const EmbeddedAsset> g_assets;

// Scripts and styles come only from the program itself; images may also be
// data URLs (remote images reach the page that way).
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; "
    "object-src 'none'; base-uri 'self'; frame-ancestors 'self'";

bool is_text_type(const std::string& type) {
  return type.rfind("text/", 0) == 0 || type == "image/svg+xml" || type == "application/json";
}

void fail(WebKitURISchemeRequest* request, const std::string& message) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
}

// Answers `request` with `bytes` of `content_type`, under `status`, with the
// `extra` headers (name, value) after the usual ones.
void finish(WebKitURISchemeRequest* request, GBytes* bytes, const std::string& content_type, guint status = 200,
            std::initializer_list<std::pair<const char*, std::string>> extra = {}) {
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  // The bare type here (a charset parameter makes strict stylesheets fail);
  // the charset goes into the header so fetch() sees it.
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  std::string header_type = content_type + (is_text_type(content_type) ? "; charset=utf-8" : "");
  soup_message_headers_append(headers, "Content-Type", header_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (content_type == "text/html") {
    soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  }
  for (const auto& [name, value] : extra) soup_message_headers_append(headers, name, value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
}

// A refused fetch of a kept string: `status` and a line saying why.
void refuse(WebKitURISchemeRequest* request, guint status, const std::string& why) {
  g_autoptr(GBytes) bytes = g_bytes_new(why.data(), why.size());
  finish(request, bytes, "text/plain", status);
}

// Bytes [from, from + size) of `text`, served where they are kept, never copied.
GBytes* kept_bytes(std::shared_ptr<const std::string> text, std::size_t from, std::size_t size) {
  auto* held = new std::shared_ptr<const std::string>(std::move(text));
  return g_bytes_new_with_free_func((*held)->data() + from, size, [](gpointer data) {
    delete static_cast<std::shared_ptr<const std::string>*>(data);
  }, held);
}

// The label of the window whose view asks, or empty.
std::string asking_label(WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  Shell* shell = Shell::current();
  if (view == nullptr || shell == nullptr) return {};
  for (ShellWindow* window : shell->windows()) {
    if (window->view == view) return window->label;
  }
  return {};
}

// A long string of an answer, handed to the page that was given its name:
// whole, or with the query "from=N" the part from byte N, its whole length
// in X-Answer-Length.
void serve_answer_text(WebKitURISchemeRequest* request, const std::string& name, const char* query) {
  std::string label = asking_label(request);
  if (query == nullptr) {
    auto text = label.empty() ? std::nullopt : take_answer_text(name, label);
    if (!text) return refuse(request, 404, "answer text not found");
    const std::size_t size = (*text)->size();
    g_autoptr(GBytes) bytes = kept_bytes(std::move(*text), 0, size);
    return finish(request, bytes, "text/plain");
  }
  auto from = answer_text_part_start(query);
  if (!from) {
    // The page gives the string up, as it does any refused part.
    if (!label.empty()) drop_answer_text(name, label);
    return refuse(request, 400, from.error());
  }
  auto part = label.empty() ? AnswerTextPart{} : take_answer_text_part(name, label, *from);
  if (part.found == AnswerTextPart::Found::kNoText) return refuse(request, 404, "answer text not found");
  if (part.found == AnswerTextPart::Found::kOutside) return refuse(request, 416, "answer text part outside the text");
  std::string length = std::to_string(part.text->size());
  g_autoptr(GBytes) bytes = kept_bytes(std::move(part.text), part.from, part.size);
  finish(request, bytes, "text/plain", 200, {{"X-Answer-Length", length}});
}

void handle_request(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  g_autoptr(GUri) parsed =
      g_uri_parse(uri, static_cast<GUriFlags>(G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY), nullptr);
  if (parsed == nullptr || g_strcmp0(g_uri_get_host(parsed), "localhost") != 0) {
    fail(request, "asset not found: " + std::string(uri ? uri : ""));
    return;
  }
  std::string path = g_uri_get_path(parsed);
  if (path.rfind(kAnswerTextPath, 0) == 0) {
    serve_answer_text(request, path.substr(std::string(kAnswerTextPath).size()), g_uri_get_query(parsed));
    return;
  }

  auto served = serve_asset(g_assets, path);
  if (!served) {
    fail(request, served.error());
    return;
  }
  g_autoptr(GBytes) bytes = g_bytes_new(served->body.data(), served->body.size());
  finish(request, bytes, served->content_type);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, std::span<const EmbeddedAsset> assets) {
  g_assets = assets;
  webkit_web_context_register_uri_scheme(context, "app", handle_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
}

}  // namespace nebri::shell
