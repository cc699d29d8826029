/*
 * Embeds the PEM bundle in the program's read-only data and hands it out as a view between two
 * labels.
 */
#include "online/http/root_certificates.h"

// The build gives NEBRI_ROOTS_FILE, the PEM bundle it assembled.
asm(".section .rodata.nebri_roots,\"a\"\n"
    ".global nebri_roots_begin\n"
    ".hidden nebri_roots_begin\n"
    "nebri_roots_begin:\n"
    ".incbin \"" NEBRI_ROOTS_FILE "\"\n"
    ".global nebri_roots_end\n"
    ".hidden nebri_roots_end\n"
    "nebri_roots_end:\n"
    ".previous\n");

extern "C" const char nebri_roots_begin[];
extern "C" const char nebri_roots_end[];

namespace nebri::http {

std::string_view root_certificates() {
  // The length comes from the labels, since .incbin adds no terminating zero.
  return {nebri_roots_begin, static_cast<std::size_t>(nebri_roots_end - nebri_roots_begin)};
}

}  // namespace nebri::http
