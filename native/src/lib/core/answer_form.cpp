#include "lib/core/answer_form.h"

#include <glib.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace nebri {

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
      if (text.size() >= kStringAnswerBytes && g_utf8_validate_len(text.data(), text.size(), nullptr)) {
        return AnswerForm{true, std::move(text)};
      }
    }
    return AnswerForm{false, json::dump_compact(value)};
  } catch (const std::bad_alloc&) {
    return make_error(out_of_memory_text());
  }
}

}  // namespace nebri
