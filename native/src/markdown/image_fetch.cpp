/*
 * Fetches a remote image and returns it as a base64 data URL, or an error text. Redirects are
 * followed by hand so that every new address passes the same URL and credential checks as the
 * first. Headers are judged before the body is read, and each address connected to goes through
 * check_image_target. One deadline covers the whole chain of requests.
 */
#include "markdown/image_fetch.h"

#include <glib.h>

#include <array>
#include <chrono>
#include <memory>

#include "markdown/image_target.h"
#include "markdown/web_url.h"
#include "online/http/http_client.h"
#include "online/http/status_text.h"

namespace nebri::markdown {
namespace {

constexpr long kImageTimeoutMs = 15000;

constexpr std::array<std::string_view, 9> kImageTypes{
    "image/png", "image/gif",   "image/bmp",          "image/jpeg",   "image/webp",
    "image/avif", "image/x-icon", "image/svg+xml", "image/vnd.microsoft.icon"};

// One client for every image of the process: connections and TLS sessions
// are reused. Built on first use; a failure to build is kept and answered.
const Result<std::shared_ptr<http::ConnectionPool>>& image_client() {
  // A function-local static is initialised once even when several threads arrive together.
  static const Result<std::shared_ptr<http::ConnectionPool>> client = http::ConnectionPool::create();
  return client;
}

std::string encode_data_url(std::string_view type, const std::string& body) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(body.data()), body.size());
  std::string url = "data:" + std::string(type) + ";base64," + encoded;
  g_free(encoded);
  return url;
}

}  // namespace

std::string accepted_image_type(std::string_view value) {
  for (char c : value) {
    auto byte = static_cast<unsigned char>(c);
    // One control or non-ASCII byte anywhere refuses the whole value, parameters included; tabs
    // are allowed.
    if (byte != '\t' && (byte < 32 || byte > 126)) return {};
  }
  // Without a semicolon find gives npos and the whole value is kept. " Image/PNG; q=1" ends up as
  // "image/png".
  value = value.substr(0, value.find(';'));
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  std::string type(value);
  for (char& c : type) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (auto accepted : kImageTypes) {
    if (type == accepted) return type;
  }
  return {};
}

std::string image_status_error_text(long status) {
  return std::string(status < 500 ? "HTTP status client error (" : "HTTP status server error (") +
         http::status_text(status) + ")";
}

Result<std::string> fetch_markdown_image_data(std::string_view text) {
  auto url = markdown_web_url(text);
  if (!url) return make_error(url.error());
  if (url->has_credentials()) return make_error("Image URLs cannot include credentials.");
  const auto& client = image_client();
  if (!client) return make_error(client.error());

  // A copy of the first URL's host, since url is replaced on redirects. A public image that
  // redirects to a private address is thus still judged by its public name and refused.
  const UrlHost named = url->host;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kImageTimeoutMs);
  http::HttpRequest request;
  request.headers = {{"Accept", "image/*"}};
  request.max_redirects = 0;  // followed below, each target checked again
  request.body_limit = kImageSizeLimit;
  request.pool = *client;
  request.check_address = [&named](const std::string& address) { return check_image_target(named, address); };
  // Decides from the headers alone whether the body is worth downloading. A declared length of
  // exactly the limit, 10485760 bytes, still passes.
  request.read_body = [](const http::HttpHead& head) {
    const std::string* type = head.header("Content-Type");
    return head.status >= 200 && head.status <= 299 && type != nullptr &&
           !accepted_image_type(*type).empty() && !(head.content_length > kImageSizeLimit);
  };

  for (int redirects = 0;; ++redirects) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    request.url = url->href();
    // Each request gets only what remains: after 4 seconds, 11000 ms. Once the deadline has passed
    // the value stays at 1 rather than reaching zero or below.
    request.timeout_ms = std::max<long>(1, static_cast<long>(left.count()));
    auto response = http::http_send(request);
    if (!response) return make_error(response.error());
    long status = response->head.status;
    if (http::is_followed_redirect(status) && !response->redirect_url.empty()) {
      // The counter starts at 0, so five redirects are followed and the sixth gives the error.
      if (redirects == kImageRedirectLimit) return make_error(http::too_many_redirects_text());
      url = markdown_web_url(response->redirect_url);
      if (!url) return make_error(url.error());
      if (url->has_credentials()) return make_error("Image URLs cannot include credentials.");
      continue;
    }
    if (status >= 400 && status <= 599) return make_error(image_status_error_text(status));
    // A redirect status that is not followed, for instance one without a target, also ends here.
    if (status < 200 || status > 299) return make_error("Image request did not return a successful response.");
    const std::string* header = response->head.header("Content-Type");
    std::string type = header != nullptr ? accepted_image_type(*header) : std::string();
    if (type.empty()) return make_error("Unsupported image content type.");
    // Status and type have already passed the tests that read_body makes, so a body left unread
    // here means its declared length was too large.
    if (!response->body_read || response->over_limit) return make_error("Image exceeds the 10 MiB size limit.");
    return encode_data_url(type, response->body);
  }
}

}  // namespace nebri::markdown
