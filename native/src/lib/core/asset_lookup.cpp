/*
 * Turns a request path into a page file ready to serve. The path is trimmed and decoded, tried as
 * a few keys in the sorted asset table, and the Brotli bytes found are decompressed. The content
 * type comes from the key's extension or, failing that, from the decompressed bytes. Lookups
 * return pointers into the caller's table, while each served asset owns its strings; nothing is
 * cached, so every request decompresses again.
 */
#include "lib/core/asset_lookup.h"

#include <brotli/decode.h>
#include <glib.h>

#include <algorithm>
#include <array>

namespace nebri {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const EmbeddedAsset* find_key(std::span<const EmbeddedAsset> table, const std::string& key) {
  // A binary search, so the table must be sorted by key in byte order; otherwise keys that are
  // present could be missed.
  auto it = std::lower_bound(table.begin(), table.end(), key,
                             [](const EmbeddedAsset& asset, const std::string& k) { return asset.key < k; });
  if (it != table.end() && it->key == key) return &*it;
  return nullptr;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // Both digits are needed: "%41" gives 4 * 16 + 1 = 65, which is 'A', while "%zz" or a "%4"
      // at the end stays as written.
      int high = i + 1 < text.size() ? hex_value(text[i + 1]) : -1;
      int low = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
      if (high >= 0 && low >= 0) {
        bytes.push_back(static_cast<char>(high * 16 + low));
        // With the loop's own step this passes the whole escape, so decoded bytes are not decoded
        // again: "%2541" gives "%41".
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table, std::string_view request_path,
                                std::string* tried_path) {
  std::string path(request_path);
  // The trailing slash goes before decoding, so an escaped one at the end is kept. "/docs/" ends
  // up as "docs", and "/" as empty, which then stands for index.html.
  if (!path.empty() && path.back() == '/') path.pop_back();
  path = percent_decode(path);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  if (tried_path != nullptr) *tried_path = path;
  // For "docs" the keys are /docs, /docs.html, /docs/index.html and /index.html, in that order.
  // The last gives an unknown path the start page, so the result is null only when the table lacks
  // /index.html too.
  for (const std::string& key : {"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                 std::string("/index.html")}) {
    if (const EmbeddedAsset* asset = find_key(table, key)) return asset;
  }
  return nullptr;
}

std::string asset_content_type(std::string_view key, std::string_view body) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kByExtension{{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".txt", "text/plain"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
  }};
  for (const auto& [extension, type] : kByExtension) {
    if (ends_with(key, extension)) return std::string(type);
  }
  auto starts = [&](std::string_view magic) { return body.substr(0, magic.size()) == magic; };
  if (starts("\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts("wOF2")) return "font/woff2";
  if (starts("wOFF")) return "font/woff";
  // The length is explicit because the literal begins with a NUL; without it the magic would be
  // empty and match every body.
  if (starts(std::string_view("\x00\x01\x00\x00", 4)) || starts("true")) return "font/ttf";
  if (starts("OTTO")) return "font/otf";
  return "application/octet-stream";
}

Result<std::string> brotli_decompress(const unsigned char* data, std::size_t size) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return make_error("Cannot start the Brotli decoder.");
  std::string out;
  std::array<std::uint8_t, 4096> buffer{};
  const std::uint8_t* next_in = data;
  std::size_t available_in = size;
  BrotliDecoderResult status = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Each pass drains up to 4096 bytes of output. All the input is given at once, so a decoder that
  // asks for more has cut-off data: the loop ends and the error below is returned.
  while (status == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t* next_out = buffer.data();
    std::size_t available_out = buffer.size();
    status = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (status != BROTLI_DECODER_RESULT_SUCCESS) return make_error("The embedded page file is damaged.");
  return out;
}

Result<ServedAsset> serve_asset(std::span<const EmbeddedAsset> table, std::string_view request_path) {
  std::string tried;
  const EmbeddedAsset* asset = find_asset(table, request_path, &tried);
  if (asset == nullptr) return make_error("asset not found: " + tried);
  auto body = brotli_decompress(asset->data, asset->size);
  if (!body) return make_error(body.error());
  ServedAsset served{std::string(asset->key), std::move(body).value(), ""};
  // Read from `served.body`, since `body` has already been moved from.
  served.content_type = asset_content_type(served.key, served.body);
  return served;
}

}  // namespace nebri
