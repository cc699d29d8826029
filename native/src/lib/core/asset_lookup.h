// The page files compiled into the executable and how a request path finds
// one of them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace nebri {

struct EmbeddedAsset {
  std::string_view key;  // "/index.html", "/assets/main-1a2b3c.js", ...
  const unsigned char* data;  // Brotli-compressed bytes
  std::size_t size;
};

// The table of the built page, sorted by key; generated at build time.
std::span<const EmbeddedAsset> embedded_assets();

struct ServedAsset {
  std::string key;
  std::string body;
  std::string content_type;  // bare MIME type, no parameters
};

// Decodes percent escapes; invalid UTF-8 in the result becomes U+FFFD.
std::string percent_decode(std::string_view text);

// The asset a request path names (query and fragment already removed):
// the path itself, then with ".html", then with "/index.html", then
// "index.html". Fails with "asset not found: {path}".
const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table, std::string_view request_path,
                                std::string* tried_path = nullptr);

// The content type from the key's extension, else from the first bytes.
std::string asset_content_type(std::string_view key, std::string_view body);

Result<std::string> brotli_decompress(const unsigned char* data, std::size_t size);

// Looks up and decompresses the asset for a request path.
Result<ServedAsset> serve_asset(std::span<const EmbeddedAsset> table, std::string_view request_path);

}  // namespace nebri
