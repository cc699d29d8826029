#include "shell/scheme.h"

#include <webkit2/webkit2.h>

#include <string>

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

void handle_request(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  g_autoptr(GUri) parsed =
      g_uri_parse(uri, static_cast<GUriFlags>(G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY), nullptr);
  if (parsed == nullptr || g_strcmp0(g_uri_get_host(parsed), "localhost") != 0) {
    fail(request, "asset not found: " + std::string(uri ? uri : ""));
    return;
  }
  std::string path = g_uri_get_path(parsed);

  auto served = serve_asset(g_assets, path);
  if (!served) {
    fail(request, served.error());
    return;
  }
  g_autoptr(GBytes) bytes = g_bytes_new(served->body.data(), served->body.size());
  const auto length = static_cast<gint64>(served->body.size());
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  // The bare type here (a charset parameter makes strict stylesheets fail);
  // the charset goes into the header so fetch() sees it.
  webkit_uri_scheme_response_set_content_type(response, served->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  std::string header_type = served->content_type + (is_text_type(served->content_type) ? "; charset=utf-8" : "");
  soup_message_headers_append(headers, "Content-Type", header_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (served->content_type == "text/html") {
    soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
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
