/*
 * Fetches an archive over HTTP into memory and releases it only once its SHA-256 digest matches.
 * download_verified_zip refuses a blank address or digest before any request, leaves the transfer
 * to http_get_bytes with its size and time limits, then compares digests. Failures come back as
 * error texts, never as a partial body.
 */
#include "lsp/pack_download.h"

#include <algorithm>

#include "lib/digest.h"
#include "lib/paths.h"
#include "online/http/http_client.h"
#include "online/http/status_text.h"

namespace nebri::lsp {
namespace {

bool is_success(long status) { return status >= 200 && status <= 299; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

Result<std::string> http_get_bytes(const std::string& url, const DownloadLimits& limits) {
  http::HttpRequest request;
  request.url = url;
  request.head_timeout_ms = static_cast<long>(limits.response_timeout.count());
  request.body_timeout_ms = static_cast<long>(limits.body_timeout.count());
  // The whole request may take the sum of both phases, 30000 + 30000 = 60000 ms with the default
  // limits.
  request.timeout_ms = *request.head_timeout_ms + *request.body_timeout_ms;
  request.body_limit = limits.max_bytes;
  bool declared_too_large = false;
  // Neither a failure's body nor one declared too large is read.
  request.read_body = [&](const http::HttpHead& head) {
    // Tested first, so a failing status is reported as such even when its declared length is over
    // the limit.
    if (!is_success(head.status)) return false;
    declared_too_large = head.content_length && *head.content_length > limits.max_bytes;
    return !declared_too_large;
  };
  auto response = http::http_send(request);
  if (!response) return make_error(response.error());
  if (!is_success(response->head.status)) return make_error("Download failed: " + http::status_text(response->head.status));
  // The flag comes from the headers, over_limit from the transfer itself, so a body without a
  // declared length is bounded too.
  if (declared_too_large || response->over_limit) return make_error(kTooLargeText);
  return std::move(response->body);
}

Result<std::string> download_verified_zip(const std::string& url, const std::string& expected_sha256,
                                          const DownloadLimits& limits) {
  if (trim_white_space(url).empty() || trim_white_space(expected_sha256).empty()) {
    return make_error(kNotConfiguredText);
  }
  auto body = http_get_bytes(url, limits);
  if (!body) return body;
  if (!equal_ignoring_ascii_case(sha256_hex(*body), expected_sha256)) {
    return make_error(kChecksumMismatchText);
  }
  return body;
}

}  // namespace nebri::lsp
