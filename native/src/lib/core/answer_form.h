// How a command's answer crosses to the page. Most answers go as JSON text
// that the web view turns into a value; a long string answer (a file's text)
// is kept as its own UTF-8 bytes for the page to fetch (see answer_texts.h):
// escaping tens of MiB into JSON here and parsing them back there cost
// seconds. A long answer of any other kind (a folder of 100,000
// entries, or a part of 500 of them) goes as its JSON text in a string,
// which the page parses itself: the web view's own conversion of such a
// value (parsed into a value here, on the main loop, copied into the web
// process, then written as JSON text again for the page) took over 20 s for
// the whole folder and tens of milliseconds for each part. The long
// strings inside such an answer (a stored session's texts) are taken out of
// its JSON text: the page fetches each on its own (see answer_texts.h) and
// puts it back in its place.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lib/json_kinds.h"
#include "lib/result.h"

namespace nebri {

// From this many bytes on a string answer goes as its bytes.
inline constexpr std::size_t kStringAnswerBytes = 64 * 1024;
// From this many bytes on an answer of another kind goes as its JSON text.
inline constexpr std::size_t kLongJsonBytes = 4 * 1024;

struct AnswerForm {
  // True: `text` is the answer string's UTF-8. False: `text` is the answer as JSON.
  bool is_string = false;
  std::string text;
  // Long strings taken out of a JSON answer, in order: `text` holds null in
  // their place, and `string_places` is the JSON array of their places, each
  // an array of the object keys and array indices that lead to it.
  std::vector<std::string> strings;
  std::string string_places;
  // Long JSON text, handed over as a string and parsed by the page.
  bool is_long_json() const { return !is_string && (text.size() >= kLongJsonBytes || !strings.empty()); }
};

// The error text of an answer that cannot be had for want of memory.
const std::string& out_of_memory_text();

// The form of an answer; long strings are moved out of `result`, never copied.
// A string that is not valid UTF-8 stays in the JSON, with U+FFFD for what is
// invalid; so does one holding a NUL, which JSON keeps as \u0000.
Result<AnswerForm> answer_form(Result<json::Json>&& result);

}  // namespace nebri
