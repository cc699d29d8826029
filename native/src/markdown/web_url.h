// Web addresses named in Markdown documents: absolute http and https URLs,
// parsed and serialised as the URL Standard does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.h"
#include "markdown/url_host.h"

namespace nebri::markdown {

inline constexpr const char* kExpectedWebUrlText = "Expected an absolute HTTP or HTTPS URL.";

struct WebUrl {
  std::string scheme;    // "http" or "https"
  std::string username;  // percent-encoded
  std::string password;  // percent-encoded
  UrlHost host;
  std::optional<std::uint16_t> port;  // absent for the scheme's default port
  std::string path;                   // serialised, starts with "/"
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool has_credentials() const { return !username.empty() || !password.empty(); }
  // The normalised text: "HTTP://Example.COM" → "http://example.com/".
  std::string href() const;
};

// "http" or "https" (any letter case) before the first "://", then the whole
// text parsed as a URL that must have a host; any failure is
// kExpectedWebUrlText.
Result<WebUrl> markdown_web_url(std::string_view text);

}  // namespace nebri::markdown
