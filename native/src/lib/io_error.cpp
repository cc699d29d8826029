#include "lib/io_error.h"

#include <cerrno>
#include <cstring>

namespace nebri {

std::string io_error_text(int error_number) {
  char buffer[256];
  // The GNU variant returns a pointer that may or may not be the buffer.
  const char* description = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(description) + " (os error " + std::to_string(error_number) + ")";
}

std::string last_io_error_text() { return io_error_text(errno); }

}  // namespace nebri
