// The long strings of answers waiting for their page to fetch them through
// the app scheme. Handing a page a string of tens of MiB as a script value
// took seconds on the event loop and as long again to reach the page; a
// fetched resource streams in and is decoded where it lands. Each string is
// kept under a random name for one fetch by its window's page; a page that
// goes (reloaded, closed) drops the ones it did not fetch.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace nebri {

// The path under which the app scheme serves a kept string: this, then its name.
inline constexpr const char* kAnswerTextPath = "/answer-text/";

// Keeps `text` for `label`'s page; the name it is fetched by (32 hex digits).
std::string keep_answer_text(const std::string& label, std::string text);

// The string kept under `name` for `label`'s page, once: it is forgotten as
// it is taken. Another window's page gets nothing, and the string stays.
std::optional<std::shared_ptr<const std::string>> take_answer_text(const std::string& name, const std::string& label);

// Forgets the strings kept for `label`'s page.
void drop_answer_texts(const std::string& label);

}  // namespace nebri
