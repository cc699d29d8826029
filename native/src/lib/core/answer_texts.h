// The long strings of answers waiting for their page to fetch them through
// the app scheme. Handing a page a string of tens of MiB as a script value
// took seconds on the event loop and as long again to reach the page; a
// fetched resource streams in and is decoded where it lands. Each string is
// kept under a random name for one fetch by its window's page, whole or in
// parts (the fetch of its last part takes it); a page that goes (reloaded,
// closed) drops the ones it did not fetch. Parts, because the web process's
// main thread handles each response it downloads, and one of 10 MB held it
// for most of a second.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace nebri {

// The path under which the app scheme serves a kept string: this, then its name.
inline constexpr const char* kAnswerTextPath = "/answer-text/";

// Keeps `text` for `label`'s page; the name it is fetched by (32 hex digits).
std::string keep_answer_text(const std::string& label, std::string text);

// The string kept under `name` for `label`'s page, once: it is forgotten as
// it is taken. Another window's page gets nothing, and the string stays.
std::optional<std::shared_ptr<const std::string>> take_answer_text(const std::string& name, const std::string& label);

// The most bytes of a kept string one part request is served.
inline constexpr std::size_t kAnswerTextPartBytes = 1024 * 1024;

// The query of a part request, "from=N" with N its first byte (decimal digits,
// no sign, no leading zero): N, or an error saying so when the query is
// anything else.
Result<std::size_t> answer_text_part_start(std::string_view query);

struct AnswerTextPart {
  enum class Found { kPart, kNoText, kOutside };
  Found found = Found::kNoText;
  // The whole string (kept alive while its part is served), and the part:
  // its bytes [from, from + size).
  std::shared_ptr<const std::string> text;
  std::size_t from = 0;
  std::size_t size = 0;
};

// The part of up to `part_bytes` bytes from byte `from` of the string kept
// under `name` for `label`'s page. The part that reaches the string's end
// forgets it, as a whole fetch does. `from` must fall inside the string (0
// for an empty one): a part outside it forgets it too, since the page gives
// a string up at its first refused part. Another window's page gets
// nothing, and the string stays.
AnswerTextPart take_answer_text_part(const std::string& name, const std::string& label, std::size_t from,
                                     std::size_t part_bytes = kAnswerTextPartBytes);

// Forgets the string kept under `name` for `label`'s page: one it will not
// fetch (its reply failed, or it asked for a part wrongly).
void drop_answer_text(const std::string& name, const std::string& label);

// Forgets the strings kept for `label`'s page.
void drop_answer_texts(const std::string& label);

}  // namespace nebri
