// Status codes as error texts name them: "404 Not Found".
#pragma once

#include <string>
#include <string_view>

namespace nebri::http {

// The standard reason phrase of a status code, empty for codes without one.
std::string_view reason_phrase(long status);

// "{code} {reason}", or the digits alone for a code without a phrase.
std::string status_text(long status);

}  // namespace nebri::http
