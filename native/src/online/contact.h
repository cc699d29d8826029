// The contact form's two requests: whether the form is open, and a signed
// message to the maker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/result.h"
#include "online/sites.h"

namespace nebri::online {

// 1 for each character up to U+007F, 2 for every other character.
std::size_t message_width(std::string_view text);

// The text without Unicode White_Space at either end.
std::string_view trim_white_space(std::string_view text);

// The reply address rules, on an already trimmed address.
bool is_valid_reply_email(std::string_view address);

// The compact JSON body: appVersion, message, replyEmail, subject.
std::string contact_body(std::string_view message, std::string_view reply_email);

struct SignedContact {
  std::string timestamp;
  std::string nonce;
  std::string signature;
};

// Signs `body` for one clock reading (seconds and nanoseconds since the
// epoch) and this process.
SignedContact sign_contact_body(std::string_view body, std::string_view key, std::int64_t seconds,
                                std::int64_t nanoseconds);

Result<bool> check_contact_access(const Sites& sites);
Status send_contact_message(const Sites& sites, std::string_view message, std::string_view reply_email);

}  // namespace nebri::online
