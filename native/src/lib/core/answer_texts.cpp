/*
 * Holds long answer strings in one process-wide map, from a random name to the text and its
 * window's label, until the page fetches them. Keeping a text hands out its name; the fetches look
 * it up again by name and label, and drop the entry once the end of the text is served. One mutex
 * guards the map in every function that touches it. Texts are shared pointers, so a response can
 * go on using one after its entry is gone.
 */
#include "lib/core/answer_texts.h"

#include <sys/random.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <mutex>

namespace nebri {
namespace {

struct KeptText {
  std::string label;
  std::shared_ptr<const std::string> text;
};

struct KeptTexts {
  std::mutex mutex;
  std::map<std::string, KeptText> by_name;
};

KeptTexts& kept() {
  static KeptTexts texts;
  return texts;
}

// 128 random bits: a name no other page can guess.
std::string random_name() {
  std::uint8_t bytes[16] = {};
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    // getrandom may return fewer bytes than asked, or -1 when a signal interrupts it, so each pass
    // asks only for what is still unfilled.
    ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got > 0) filled += static_cast<std::size_t>(got);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (std::uint8_t byte : bytes) {
    // High half first: byte 0xA7 gives "a7", so 16 bytes give 32 digits.
    name += kHex[byte >> 4];
    name += kHex[byte & 15];
  }
  return name;
}

// The entry kept under `name` for `label`'s page, or the end; `texts` is locked.
std::map<std::string, KeptText>::iterator find_kept(KeptTexts& texts, const std::string& name,
                                                    const std::string& label) {
  auto found = texts.by_name.find(name);
  return found != texts.by_name.end() && found->second.label == label ? found : texts.by_name.end();
}

}  // namespace

std::string keep_answer_text(const std::string& label, std::string text) {
  auto shared = std::make_shared<const std::string>(std::move(text));
  KeptTexts& texts = kept();
  std::lock_guard lock(texts.mutex);
  // The name is drawn and checked under the lock, so no other thread can insert the same one
  // before the emplace.
  std::string name = random_name();
  while (texts.by_name.count(name)) name = random_name();
  texts.by_name.emplace(name, KeptText{label, std::move(shared)});
  return name;
}

std::optional<std::shared_ptr<const std::string>> take_answer_text(const std::string& name, const std::string& label) {
  KeptTexts& texts = kept();
  std::lock_guard lock(texts.mutex);
  auto found = find_kept(texts, name, label);
  if (found == texts.by_name.end()) return std::nullopt;
  // Moved out before the erase, which destroys the entry and the pointer in it.
  auto text = std::move(found->second.text);
  texts.by_name.erase(found);
  return text;
}

Result<std::size_t> answer_text_part_start(std::string_view query) {
  constexpr std::string_view kFrom = "from=";
  constexpr const char* kNotFromN = "an answer text part is asked for as from=N, N its first byte in decimal digits";
  if (!query.starts_with(kFrom)) return make_error(kNotFromN);
  std::string_view digits = query.substr(kFrom.size());
  std::size_t from = 0;
  // Digits only: from_chars takes no sign or space and refuses an empty or
  // too large number; what it leaves unread, or a leading zero, is not N.
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), from);
  if (error != std::errc() || end != digits.data() + digits.size() || (digits.size() > 1 && digits.front() == '0')) {
    return make_error(kNotFromN);
  }
  return from;
}

AnswerTextPart take_answer_text_part(const std::string& name, const std::string& label, std::size_t from,
                                     std::size_t part_bytes) {
  KeptTexts& texts = kept();
  std::lock_guard lock(texts.mutex);
  AnswerTextPart part;
  auto found = find_kept(texts, name, label);
  if (found == texts.by_name.end()) return part;
  const std::size_t length = found->second.text->size();
  // Tested before the subtraction below, which would wrap for a start past the end. An empty
  // string still accepts 0 and yields one part of size 0.
  if (from > length || (from == length && length > 0) || part_bytes == 0) {
    texts.by_name.erase(found);
    part.found = AnswerTextPart::Found::kOutside;
    return part;
  }
  part.found = AnswerTextPart::Found::kPart;
  part.from = from;
  part.size = std::min(part_bytes, length - from);
  // With 2,500,000 bytes in parts of 1,048,576, the starts 0 and 1,048,576 keep the entry, and
  // 2,097,152 serves the last 402,848 bytes and erases it. Asking for the last part first would
  // leave nothing for the others.
  if (from + part.size == length) {
    part.text = std::move(found->second.text);
    texts.by_name.erase(found);
  } else {
    part.text = found->second.text;
  }
  return part;
}

void drop_answer_text(const std::string& name, const std::string& label) {
  KeptTexts& texts = kept();
  std::lock_guard lock(texts.mutex);
  auto found = find_kept(texts, name, label);
  if (found != texts.by_name.end()) texts.by_name.erase(found);
}

void drop_answer_texts(const std::string& label) {
  KeptTexts& texts = kept();
  std::lock_guard lock(texts.mutex);
  // The map is keyed by name, so finding one window's texts means scanning all entries.
  std::erase_if(texts.by_name, [&](const auto& entry) { return entry.second.label == label; });
}

}  // namespace nebri
