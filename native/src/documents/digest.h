// SHA-256 and the lower-case hexadecimal form of byte strings.
#pragma once

#include <string>
#include <string_view>

// GLib's own declaration, repeated to keep glib.h out of this header.
typedef struct _GChecksum GChecksum;

namespace nebri::documents {

// Two lower-case hexadecimal digits per byte.
std::string bytes_to_lower_hex(std::string_view bytes);

// Incremental SHA-256 over several pieces of input.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::string_view bytes);
  // The 32 digest bytes; the object takes no more input afterwards.
  std::string digest();

 private:
  GChecksum* checksum_;
};

std::string sha256_hex(std::string_view bytes);

}  // namespace nebri::documents
