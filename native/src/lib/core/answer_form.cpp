#include "lib/core/answer_form.h"

#include <glib.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace nebri {
namespace {

// Answers are the program's own records: their long strings sit a few
// levels down (a session's tabs' texts at three), never deeper than this.
constexpr int kStringSearchDepth = 6;

// A string that can go as its bytes: long, valid UTF-8 and without a NUL
// (g_utf8_validate_len refuses a NUL).
bool goes_as_bytes(const std::string& text) {
  return text.size() >= kStringAnswerBytes && g_utf8_validate_len(text.data(), text.size(), nullptr);
}

struct TakenStrings {
  std::vector<std::string> strings;
  json::Json places = json::Json::array();
};

// Moves the long strings inside `value` into `taken`, null left in their place.
void take_long_strings(json::Json& value, json::Json& place, int depth, TakenStrings& taken) {
  if (value.is_string()) {
    auto& text = value.get_ref<std::string&>();
    if (!goes_as_bytes(text)) return;
    taken.strings.push_back(std::move(text));
    taken.places.push_back(place);
    value = nullptr;
    return;
  }
  if (depth >= kStringSearchDepth) return;
  if (value.is_object()) {
    for (auto& [key, member] : value.items()) {
      place.push_back(key);
      take_long_strings(member, place, depth + 1, taken);
      place.erase(place.size() - 1);
    }
  } else if (value.is_array()) {
    for (std::size_t index = 0; index < value.size(); ++index) {
      place.push_back(index);
      take_long_strings(value[index], place, depth + 1, taken);
      place.erase(place.size() - 1);
    }
  }
}

}  // namespace

const std::string& out_of_memory_text() {
  static const std::string text = std::string(std::strerror(ENOMEM)) + " (os error " + std::to_string(ENOMEM) + ")";
  return text;
}

Result<AnswerForm> answer_form(Result<json::Json>&& result) {
  if (!result.ok()) return make_error(result.error());
  try {
    json::Json& value = result.value();
    if (value.is_string()) {
      auto& text = value.get_ref<std::string&>();
      if (goes_as_bytes(text)) return AnswerForm{true, std::move(text), {}, {}};
      return AnswerForm{false, json::dump_compact(value), {}, {}};
    }
    TakenStrings taken;
    json::Json place = json::Json::array();
    take_long_strings(value, place, 0, taken);
    AnswerForm form{false, json::dump_compact(value), std::move(taken.strings), {}};
    if (!form.strings.empty()) form.string_places = json::dump_compact(taken.places);
    return form;
  } catch (const std::bad_alloc&) {
    return make_error(out_of_memory_text());
  }
}

}  // namespace nebri
