// SHA-256 and the lower-case hexadecimal form of byte strings.
#pragma once

#include <string>
#include <string_view>

// OpenSSL's own declaration, repeated to keep its headers out of this one.
typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace nebri {

// Two lower-case hexadecimal digits per byte.
std::string bytes_to_lower_hex(std::string_view bytes);

// Incremental SHA-256 over several pieces of input. OpenSSL's, which uses
// the processor's SHA instructions: three times GLib's speed here, and a
// session save hashes every byte of a tab's two texts.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  // A copy goes on from the same input: the state after a long prefix is
  // kept and resumed instead of hashing the prefix again.
  Sha256(const Sha256& other);
  Sha256& operator=(const Sha256&) = delete;

  void update(std::string_view bytes);
  // The 32 digest bytes; the object takes no more input afterwards.
  std::string digest();

 private:
  EVP_MD_CTX* context_;
};

std::string sha256_hex(std::string_view bytes);

}  // namespace nebri
