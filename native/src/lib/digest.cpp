/*
 * Hashes bytes through an OpenSSL context that each Sha256 object owns alone: copying duplicates
 * the running state into a new context, and digest() finishes it, so every update() must come
 * before.
 */
#include "lib/digest.h"

#include <openssl/evp.h>

#include <new>

namespace nebri {

std::string bytes_to_lower_hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // Taken as unsigned, so that 0xe9 shifts to index 14 and gives "e9"; a negative char would index
  // before the table.
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  return hex;
}

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (context_ == nullptr || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
}

Sha256::Sha256(const Sha256& other) : context_(EVP_MD_CTX_new()) {
  if (context_ == nullptr || EVP_MD_CTX_copy_ex(context_, other.context_) != 1) throw std::bad_alloc();
}

Sha256::~Sha256() { EVP_MD_CTX_free(context_); }

void Sha256::update(std::string_view bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(context_, bytes.data(), bytes.size());
}

std::string Sha256::digest() {
  unsigned char buffer[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_, buffer, &length);
  // The length is passed because the digest may hold zero bytes.
  return std::string(reinterpret_cast<const char*>(buffer), length);
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 sha;
  sha.update(bytes);
  return bytes_to_lower_hex(sha.digest());
}

}  // namespace nebri
