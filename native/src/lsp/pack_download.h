// The verified download of a pack or runtime archive into memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "lib/result.h"

namespace nebri::lsp {

struct DownloadLimits {
  std::size_t max_bytes = std::size_t{1} << 30;
  // Until the response's headers have arrived, and then for the body.
  std::chrono::milliseconds response_timeout{30'000};
  std::chrono::milliseconds body_timeout{30'000};
};

inline constexpr const char* kNotConfiguredText = "LSP pack download URL is not configured yet.";
inline constexpr const char* kChecksumMismatchText = "Downloaded file checksum did not match.";
inline constexpr const char* kTooLargeText = "Downloaded file is too large.";

// GET over http or https (redirects followed within those two), verified
// against the built-in roots, no user agent. A status outside 2xx is
// "Download failed: {code} {reason}".
Result<std::string> http_get_bytes(const std::string& url, const DownloadLimits& limits = {});

// The body, when its SHA-256 equals the expected digest ignoring case.
Result<std::string> download_verified_zip(const std::string& url, const std::string& expected_sha256,
                                          const DownloadLimits& limits = {});

}  // namespace nebri::lsp
