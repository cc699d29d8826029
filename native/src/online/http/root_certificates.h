// The trusted root certificates, embedded when the program is built: the
// Debian ca-certificates bundle and any extra roots named at build time.
#pragma once

#include <string_view>

namespace nebri::http {

// PEM text of every root certificate the program trusts.
std::string_view root_certificates();

}  // namespace nebri::http
