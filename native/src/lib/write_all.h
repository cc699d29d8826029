// Writes every byte to a descriptor, resuming after short writes and
// signals; answers 0 or the failing write's error number.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace nebri {

inline int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace nebri
