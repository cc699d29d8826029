/*
 * Asks the main site whether contact is open, and sends it signed contact messages.
 * send_contact_message trims and checks the input, builds the JSON body, signs it with the build's
 * key and posts it. The signature covers the exact bytes of the body, so the body must be complete
 * before signing and stay unchanged until it is sent. Both requests start from request_to, and
 * both treat a status outside 200 to 299 as an error.
 */
#include "online/contact.h"

#include <glib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "lib/digest.h"
#include "lib/json_writer.h"
#include "lib/app_handle.h"
#include "online/http/http_client.h"
#include "online/http/status_text.h"

namespace nebri::online {
namespace {

constexpr std::size_t kAccessLimit = 16384;

// Decodes one UTF-8 character at `at` (the input is valid UTF-8) and moves
// past it.
char32_t next_character(std::string_view text, std::size_t& at) {
  auto byte = static_cast<unsigned char>(text[at++]);
  if (byte < 0x80) return byte;
  int more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
  // The mask keeps the value bits of the lead byte: 0x1F, 0x0F or 0x07 when one, two or three
  // bytes follow. For E3 80 82 the value goes from 3 to 0xC0 to 0x3002.
  char32_t value = byte & (0x3F >> more);
  for (; more > 0 && at < text.size(); --more) {
    value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return value;
}

// The characters with the Unicode White_Space property. The zero-width space U+200B and U+FEFF
// lack it, so they are not trimmed and count as content.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

bool is_success(long status) { return status >= 200 && status <= 299; }

http::HttpRequest request_to(const Sites& sites, std::string path, long timeout_ms) {
  http::HttpRequest request;
  request.url = sites.main_site + std::move(path);
  request.timeout_ms = timeout_ms;
  request.roots = sites.roots;
  return request;
}

// The body as text in its declared character set, UTF-8 when none is given.
std::string decode_text(const http::HttpHead& head, const std::string& body) {
  std::string charset;
  if (const std::string* type = head.header("Content-Type")) {
    auto at = g_ascii_strdown(type->c_str(), -1);
    std::string lower(at);
    g_free(at);
    if (auto found = lower.find("charset="); found != std::string::npos) {
      charset = lower.substr(found + 8);
      charset = charset.substr(0, charset.find(';'));
      if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"') {
        charset = charset.substr(1, charset.size() - 2);
      }
    }
  }
  // When the character set is unknown or the conversion fails, g_convert returns null, and the
  // body is then read as UTF-8 with invalid bytes replaced, rather than refused.
  if (!charset.empty() && charset != "utf-8" && charset != "utf8") {
    gsize written = 0;
    gchar* converted = g_convert(body.data(), static_cast<gssize>(body.size()), "UTF-8",
                                 charset.c_str(), nullptr, &written, nullptr);
    if (converted != nullptr) {
      std::string text(converted, written);
      g_free(converted);
      return text;
    }
  }
  gchar* valid = g_utf8_make_valid(body.data(), static_cast<gssize>(body.size()));
  std::string text(valid);
  g_free(valid);
  return text;
}

// Sends the signed message, following redirects only within the endpoint's
// own origin: a redirect elsewhere (another host or port, or https to http)
// would hand the signed body and headers to a server that was never asked
// for, so it is answered as the status it is. As libcurl does, a 301, 302
// or 303 turns the POST into a GET without a body; a 307 or 308 sends it
// again. One time limit covers the whole exchange.
Result<http::HttpResponse> post_within_origin(http::HttpRequest request) {
  const std::string origin = http::url_origin(request.url);
  const long limit = request.max_redirects;
  // Redirects are left to the loop below, so that each target's origin is compared before anything
  // is sent to it.
  request.max_redirects = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeout_ms);
  for (long redirects = 0;; ++redirects) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Each round gets what remains of the one limit. The floor of 1 ms keeps a zero or negative
    // limit out of the request when the time has run out.
    request.timeout_ms = std::max<long>(1, static_cast<long>(left.count()));
    auto response = http::http_send(request);
    if (!response) return response;
    long status = response->head.status;
    const std::string& target = response->redirect_url;
    if (!http::is_followed_redirect(status) || target.empty() || origin.empty() || http::url_origin(target) != origin) {
      return response;
    }
    // The count is tested when a further redirect arrives: with a limit of 2, two are followed and
    // the third is the error.
    if (redirects == limit) return make_error(http::too_many_redirects_text());
    request.url = target;
    // The change lasts: once the request is a GET, a later 307 or 308 repeats the GET.
    if (status != 307 && status != 308) {
      request.method = "GET";
      request.body.clear();
    }
  }
}

std::string hmac_sha256_hex(std::string_view key, std::string_view data) {
  GHmac* hmac = g_hmac_new(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(key.data()), key.size());
  g_hmac_update(hmac, reinterpret_cast<const guchar*>(data.data()), static_cast<gssize>(data.size()));
  // GLib owns the returned string, so it is copied before the HMAC is released.
  std::string hex = g_hmac_get_string(hmac);
  g_hmac_unref(hmac);
  return hex;
}

}  // namespace

// Counts an ASCII character as 1 and others as 2 without decoding them: continuation bytes (0x80
// to 0xBF) add nothing. Fifteen kanji give 30, the least that send_contact_message accepts.
std::size_t message_width(std::string_view text) {
  std::size_t width = 0;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) width += 1;
    else if (byte >= 0xC0) width += 2;  // a lead byte: one wide character
  }
  return width;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t next = start;
    if (!is_white_space(next_character(text, next))) break;
    start = next;
  }
  std::size_t end = start;
  // UTF-8 is decoded forwards, so the end is found by remembering the position after the last
  // character that is not white space. If there is none, end stays at start and the result is an
  // empty view.
  for (std::size_t at = start; at < text.size();) {
    if (!is_white_space(next_character(text, at))) end = at;
  }
  return text.substr(start, end - start);
}

bool is_valid_reply_email(std::string_view address) {
  if (address.size() > 254) return false;
  for (std::size_t at = 0; at < address.size();) {
    if (is_white_space(next_character(address, at))) return false;
  }
  std::size_t sign = address.find('@');
  if (sign == std::string_view::npos || sign == 0) return false;
  std::string_view domain = address.substr(sign + 1);
  if (domain.empty() || domain.front() == '.' || domain.find('.') == std::string_view::npos) return false;
  return address.back() != '.';
}

std::string contact_body(std::string_view message, std::string_view reply_email) {
  std::string body;
  {
    json_out::ObjectWriter object(body);
    json_out::append_string(object.key("appVersion"), kAppVersion);
    json_out::append_string(object.key("message"), message);
    json_out::append_string(object.key("replyEmail"), reply_email);
    json_out::append_string(object.key("subject"),
                                       std::string(kProductName) + "エディタアプリから連絡");
  }
  return body;
}

// Seconds must not be negative, because the cast to an unsigned type would make them a huge
// number; send_contact_message tests this first. The nonce hashes the time, process id and body.
// The signature covers timestamp, nonce and body joined by line breaks, so a change of order or
// separator gives a different signature.
SignedContact sign_contact_body(std::string_view body, std::string_view key, std::int64_t seconds,
                                std::int64_t nanoseconds) {
  SignedContact signed_contact;
  signed_contact.timestamp = std::to_string(seconds);
  // Seconds times 10^9 can outgrow 64 bits, and std::to_string takes no 128-bit number, hence the
  // digit loop. 5 seconds and 7 nanoseconds give "5000000007".
  auto total_nanos = static_cast<unsigned __int128>(seconds) * 1000000000u +
                     static_cast<unsigned __int128>(nanoseconds);
  std::string nanos_text;
  do {
    nanos_text.insert(nanos_text.begin(), static_cast<char>('0' + static_cast<int>(total_nanos % 10)));
    total_nanos /= 10;
  } while (total_nanos > 0);
  signed_contact.nonce = sha256_hex(nanos_text + "\n" + std::to_string(::getpid()) + "\n" +
                                               std::string(body));
  signed_contact.signature = hmac_sha256_hex(
      key, signed_contact.timestamp + "\n" + signed_contact.nonce + "\n" + std::string(body));
  return signed_contact;
}

Result<bool> check_contact_access(const Sites& sites) {
  auto request = request_to(sites, "/editor/access.php", 5000);
  request.headers = {{"Accept", "text/plain"}, {"User-Agent", kProductName}};
  request.body_limit = kAccessLimit;
  request.read_body = [](const http::HttpHead& head) {
    return is_success(head.status) && !(head.content_length > kAccessLimit);
  };
  auto response = http::http_send(request);
  if (!response) return make_error(response.error());
  // Tested before the size, because read_body also declines the body of an error status, and a 404
  // would otherwise be reported as too large.
  if (!is_success(response->head.status)) {
    return make_error("Contact access endpoint returned " + http::status_text(response->head.status) + ".");
  }
  if (!response->body_read || response->over_limit) {
    return make_error("Contact access response was too large.");
  }
  std::string text = decode_text(response->head, response->body);
  std::string_view answer = trim_white_space(text);
  // White space around the digit does not matter. Other text, an empty answer included, is an
  // error and not taken as a "no".
  if (answer == "1") return true;
  if (answer == "0") return false;
  return make_error("Unexpected contact access response: " + std::string(answer));
}

Status send_contact_message(const Sites& sites, std::string_view message, std::string_view reply_email) {
  // Trimming first keeps padding from counting towards the 30, and lets a reply address with
  // spaces around it pass the white-space check.
  message = trim_white_space(message);
  reply_email = trim_white_space(reply_email);
  std::size_t width = message_width(message);
  if (width < 30) return make_error("Message must be at least 30 half-width characters.");
  if (width > 8000) return make_error("Message is too long.");
  if (!is_valid_reply_email(reply_email)) return make_error("Reply email is invalid.");
  if (sites.contact_signing_key.empty()) return make_error("This build cannot sign contact messages.");
  std::string body = contact_body(message, reply_email);

  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec < 0) return make_error("The system clock is set before 1970.");
  SignedContact signed_contact = sign_contact_body(body, sites.contact_signing_key, now.tv_sec, now.tv_nsec);

  auto request = request_to(sites, "/editor/contact.php", 12000);
  request.method = "POST";
  request.headers = {{"Content-Type", "application/json"},
                     {"Accept", "application/json"},
                     {"User-Agent", kProductName},
                     {"X-Nebri-Timestamp", signed_contact.timestamp},
                     {"X-Nebri-Nonce", signed_contact.nonce},
                     {"X-Nebri-Signature", signed_contact.signature}};
  request.body = std::move(body);
  // The status alone decides the result, so the body of the answer is declined.
  request.read_body = [](const http::HttpHead&) { return false; };
  auto response = post_within_origin(std::move(request));
  if (!response) return make_error(response.error());
  // A redirect to another origin arrives here with its 3xx status and so becomes an error.
  if (!is_success(response->head.status)) {
    return make_error("Contact endpoint returned " + http::status_text(response->head.status) + ".");
  }
  return ok_status();
}

}  // namespace nebri::online
