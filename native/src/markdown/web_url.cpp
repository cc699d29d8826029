/*
 * Parses the text of a web address into its parts and joins them again as one normalised address.
 * markdown_web_url tests the scheme on the raw text, cleans the text, then cuts it up from the
 * left: authority with user information, host and port, then path, query and fragment. User
 * information, path, query and fragment are percent-encoded as they are stored, so href can join
 * them without encoding again. A failure at any step gives the same error.
 */
#include "markdown/web_url.h"

#include <vector>

namespace nebri::markdown {
namespace {

enum class EncodeSet { Fragment, SpecialQuery, Path, Userinfo };

// A "%" is in none of the sets, so escapes already in the text are kept and not encoded twice.
// Bytes above 0x7E are encoded in every set, one escape per byte: "é" in UTF-8 becomes "%C3%A9".
bool needs_encoding(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c > 0x7E) return true;
  bool query = c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
  switch (set) {
    case EncodeSet::Fragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::SpecialQuery:
      return query || c == '\'';
    case EncodeSet::Path:
      return query || c == '?' || c == '`' || c == '{' || c == '}';
    case EncodeSet::Userinfo:
      return query || c == '?' || c == '`' || c == '{' || c == '}' || c == '/' || c == ':' || c == ';' ||
             c == '=' || c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '|';
  }
  return false;
}

void append_encoded(std::string& out, std::string_view text, EncodeSet set) {
  static const char* digits = "0123456789ABCDEF";
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (needs_encoding(c, set)) {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0xF];
    } else {
      out += ch;
    }
  }
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_single_dot(std::string_view segment) {
  return segment == "." || ascii_lower(segment) == "%2e";
}

bool is_double_dot(std::string_view segment) {
  std::string lower = ascii_lower(segment);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

bool is_path_end(char c) { return c == '/' || c == '\\' || c == '?' || c == '#'; }

// Leading and trailing C0 controls and spaces go, and every tab and line
// break inside.
std::string prepare(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  std::string out;
  for (char c : text) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

// The path from its first "/" (or "\"), with dot segments resolved.
std::string parse_path(std::string_view input) {
  if (!input.empty() && (input.front() == '/' || input.front() == '\\')) input.remove_prefix(1);
  std::vector<std::string> segments;
  std::size_t at = 0;
  while (true) {
    std::size_t end = at;
    while (end < input.size() && input[end] != '/' && input[end] != '\\') ++end;
    std::string_view segment = input.substr(at, end - at);
    bool slash = end < input.size();
    if (is_double_dot(segment)) {
      // At the root there is nothing to remove, so surplus ".." segments have no effect.
      if (!segments.empty()) segments.pop_back();
      // A dot segment at the end leaves an empty segment, which keeps the final slash: "/a/b/.."
      // gives "/a/".
      if (!slash) segments.emplace_back();
    } else if (is_single_dot(segment)) {
      if (!slash) segments.emplace_back();
    } else {
      std::string encoded;
      append_encoded(encoded, segment, EncodeSet::Path);
      segments.push_back(std::move(encoded));
    }
    if (!slash) break;
    at = end + 1;
  }
  // The last segment adds an entry in each branch above, so the list is not empty and even an
  // empty input gives "/".
  std::string path;
  for (const auto& segment : segments) path += "/" + segment;
  return path;
}

}  // namespace

std::string WebUrl::href() const {
  std::string out = scheme + "://";
  if (has_credentials()) {
    out += username;
    if (!password.empty()) out += ":" + password;
    out += "@";
  }
  out += host.serialize();
  if (port) out += ":" + std::to_string(*port);
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

Result<WebUrl> markdown_web_url(std::string_view text) {
  auto failure = [] { return make_error(kExpectedWebUrlText); };
  std::size_t separator = text.find("://");
  if (separator == std::string_view::npos) return failure();
  // Tested before cleaning, so white space before the scheme or a tab inside it is refused here,
  // although prepare would have removed it.
  std::string named_scheme = ascii_lower(text.substr(0, separator));
  if (named_scheme != "http" && named_scheme != "https") return failure();

  std::string input = prepare(text);
  std::size_t colon = input.find(':');
  WebUrl url;
  url.scheme = ascii_lower(std::string_view(input).substr(0, colon));
  if (url.scheme != "http" && url.scheme != "https") return failure();
  std::string_view rest = std::string_view(input).substr(colon + 1);
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);

  std::size_t authority_end = 0;
  while (authority_end < rest.size() && !is_path_end(rest[authority_end])) ++authority_end;
  std::string_view authority = rest.substr(0, authority_end);
  rest.remove_prefix(authority_end);
  // The last "@" is the separator; earlier ones belong to the user information and are stored as
  // "%40". The first ":" in it splits name from password, and later ones become "%3A".
  if (std::size_t sign = authority.rfind('@'); sign != std::string_view::npos) {
    std::string_view userinfo = authority.substr(0, sign);
    std::size_t split = userinfo.find(':');
    append_encoded(url.username, userinfo.substr(0, split), EncodeSet::Userinfo);
    if (split != std::string_view::npos) {
      append_encoded(url.password, userinfo.substr(split + 1), EncodeSet::Userinfo);
    }
    authority.remove_prefix(sign + 1);
  }

  std::size_t port_at = std::string_view::npos;
  bool in_brackets = false;
  // Colons inside brackets belong to an IPv6 address: in "[::1]:8080" the port separator is the
  // one at index 5.
  for (std::size_t i = 0; i < authority.size(); ++i) {
    if (authority[i] == '[') in_brackets = true;
    else if (authority[i] == ']') in_brackets = false;
    else if (authority[i] == ':' && !in_brackets) {
      port_at = i;
      break;
    }
  }
  std::string_view host_text = authority.substr(0, port_at);
  if (host_text.empty()) return failure();
  auto host = parse_url_host(host_text);
  if (!host) return failure();
  url.host = std::move(*host);
  if (port_at != std::string_view::npos) {
    std::string_view port_text = authority.substr(port_at + 1);
    std::uint32_t port = 0;
    for (char c : port_text) {
      if (c < '0' || c > '9') return failure();
      port = port * 10 + static_cast<std::uint32_t>(c - '0');
      // Tested after each digit, so the 32-bit number cannot overflow however many digits follow.
      if (port > 65535) return failure();
    }
    std::uint32_t default_port = url.scheme == "https" ? 443 : 80;
    if (!port_text.empty() && port != default_port) url.port = static_cast<std::uint16_t>(port);
  }

  std::size_t query_at = rest.find('?');
  std::size_t fragment_at = rest.find('#');
  if (query_at != std::string_view::npos && fragment_at != std::string_view::npos && query_at > fragment_at) {
    query_at = std::string_view::npos;  // a "?" inside the fragment
  }
  // npos is the largest value, so an absent mark does not win, and with neither mark present the
  // path takes the whole rest.
  std::size_t path_end = std::min(query_at, fragment_at);
  url.path = parse_path(rest.substr(0, path_end));
  if (query_at != std::string_view::npos) {
    std::size_t query_end = fragment_at == std::string_view::npos ? rest.size() : fragment_at;
    // Set even when nothing follows the "?", so that href writes the bare "?" back.
    url.query.emplace();
    append_encoded(*url.query, rest.substr(query_at + 1, query_end - query_at - 1), EncodeSet::SpecialQuery);
  }
  if (fragment_at != std::string_view::npos) {
    url.fragment.emplace();
    append_encoded(*url.fragment, rest.substr(fragment_at + 1), EncodeSet::Fragment);
  }
  return url;
}

}  // namespace nebri::markdown
