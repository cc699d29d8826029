// Remote images of the Markdown preview, fetched under strict limits and
// handed to the page as data: URLs, so it only shows checked bytes.
#pragma once

#include <string>
#include <string_view>

#include "lib/result.h"

namespace nebri::markdown {

inline constexpr std::size_t kImageSizeLimit = 10 * 1024 * 1024;
inline constexpr int kImageRedirectLimit = 5;

// The media type of a Content-Type value, lower-case and without
// parameters, when it is one of the accepted image types; empty otherwise.
std::string accepted_image_type(std::string_view content_type);

// The error text of a final status from 400 to 599; it never names the URL.
std::string image_status_error_text(long status);

// "data:image/png;base64,…" of the image at `url`, or the error text.
Result<std::string> fetch_markdown_image_data(std::string_view url);

}  // namespace nebri::markdown
