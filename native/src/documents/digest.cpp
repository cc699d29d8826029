/*
 * Computes SHA-256 through a GLib checksum that each Sha256 object owns from constructor to
 * destructor; sha256_hex runs update, digest and hex conversion in one call.
 */
#include "documents/digest.h"

#include <glib.h>

namespace nebri::documents {

std::string bytes_to_lower_hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    // High half first: 0x3a gives "3", then "a". The unsigned loop variable keeps bytes from 0x80
    // up from becoming negative indexes.
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  return hex;
}

Sha256::Sha256() : checksum_(g_checksum_new(G_CHECKSUM_SHA256)) {}

Sha256::~Sha256() { g_checksum_free(checksum_); }

void Sha256::update(std::string_view bytes) {
  // g_checksum_update takes a signed length: feed very large input in pieces.
  constexpr std::size_t kPiece = 1u << 30;
  while (!bytes.empty()) {
    std::size_t n = bytes.size() < kPiece ? bytes.size() : kPiece;
    g_checksum_update(checksum_, reinterpret_cast<const guchar*>(bytes.data()),
                      static_cast<gssize>(n));
    bytes.remove_prefix(n);
  }
}

std::string Sha256::digest() {
  guint8 buffer[32];
  // Passed in as the buffer's capacity, and set by GLib to the bytes written.
  gsize length = sizeof buffer;
  g_checksum_get_digest(checksum_, buffer, &length);
  return std::string(reinterpret_cast<const char*>(buffer), length);
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 sha;
  sha.update(bytes);
  return bytes_to_lower_hex(sha.digest());
}

}  // namespace nebri::documents
