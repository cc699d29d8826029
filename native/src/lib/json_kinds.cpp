/*
 * Turns JSON values into C++ values and back into text, with one wording for the errors. The typed
 * readers check a value's type, and its range where that matters, then return the converted value
 * or a message that names what was found through describe_found. dump_compact has two uses: it
 * writes whole values for callers, and it quotes a string inside such a message. It walks the
 * value twice, first to size the buffer and then to fill it through CompactWriter. Nothing is kept
 * between calls.
 */
#include "lib/json_kinds.h"

#include <array>
#include <charconv>
#include <limits>

#include "lib/json_writer.h"
#include "lib/utf8.h"

namespace nebri::json {

std::string float_text(double value) {
  std::array<char, 512> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                 std::chars_format::fixed);
  std::string text = ec == std::errc{} ? std::string(buffer.data(), end) : std::to_string(value);
  if (text.find('.') == std::string::npos && text.find("inf") == std::string::npos &&
      text.find("nan") == std::string::npos) {
    text += ".0";
  }
  return text;
}

std::string describe_found(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string:
      // Written as JSON, so the text is quoted and escaped, and it goes into the message at its
      // full length.
      return "string " + dump_compact(value);
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    // Reached by the library's two remaining kinds, binary and discarded.
    default:
      return "bytes";
  }
}

std::string invalid_type(const Json& found, std::string_view expected) {
  return "invalid type: " + describe_found(found) + ", expected " + std::string(expected);
}

std::string invalid_integer_value(const Json& found, std::string_view expected) {
  return "invalid value: " + describe_found(found) + ", expected " + std::string(expected);
}

Result<std::string> as_string(const Json& value) {
  if (!value.is_string()) return make_error(invalid_type(value, "a string"));
  return value.get<std::string>();
}

Result<bool> as_bool(const Json& value) {
  if (!value.is_boolean()) return make_error(invalid_type(value, "a boolean"));
  return value.get<bool>();
}

namespace {

// Integers of any sign within [low, high]; other integers are value errors,
// everything else a type error.
template <class T>
Result<T> as_integer(const Json& value, std::string_view kind) {
  // Unsigned must be tested first, because is_number_integer is also true for unsigned values, and
  // 18446744073709551615 read as int64 would become -1. For as_i32, 3000000000 exceeds 2147483647
  // and is a value error.
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
      return make_error(invalid_integer_value(value, kind));
    }
    return static_cast<T>(n);
  }
  if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    // The split matters for uint64: its maximum cast to int64 is -1, so the signed comparison
    // would refuse 0 and everything above it.
    if constexpr (std::numeric_limits<T>::is_signed) {
      if (n < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          n > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
        return make_error(invalid_integer_value(value, kind));
      }
    } else {
      // The sign is tested before the cast, since -1 turns into 18446744073709551615, which as_u64
      // would otherwise accept.
      if (n < 0 || static_cast<std::uint64_t>(n) > std::numeric_limits<T>::max()) {
        return make_error(invalid_integer_value(value, kind));
      }
    }
    return static_cast<T>(n);
  }
  // Floats end here even when whole: as_u32 refuses 5.0 with "invalid type: floating point `5.0`,
  // expected u32", and likewise the -0.0 that parse_json makes of "-0".
  return make_error(invalid_type(value, kind));
}

}  // namespace

Result<std::uint32_t> as_u32(const Json& value) { return as_integer<std::uint32_t>(value, "u32"); }
Result<std::int32_t> as_i32(const Json& value) { return as_integer<std::int32_t>(value, "i32"); }
Result<std::uint64_t> as_u64(const Json& value) { return as_integer<std::uint64_t>(value, "u64"); }
Result<std::int64_t> as_i64(const Json& value) { return as_integer<std::int64_t>(value, "i64"); }

// Integers are accepted and converted, so those beyond 2^53 may be rounded: 9007199254740993
// becomes 9007199254740992.
Result<double> as_f64(const Json& value) {
  if (!value.is_number()) return make_error(invalid_type(value, "f64"));
  return value.get<double>();
}

Result<std::vector<std::string>> as_string_list(const Json& value) {
  return as_list<std::string>(value, as_string);
}

Result<std::map<std::string, std::string>> as_string_map(const Json& value) {
  if (!value.is_object()) return make_error(invalid_type(value, "a map"));
  std::map<std::string, std::string> items;
  for (const auto& [key, element] : value.items()) {
    auto item = as_string(element);
    if (!item) return make_error(item.error());
    // Assignment lets a repeated key overwrite: {"a":"1","a":"2"} gives "2". The earlier entry is
    // still checked, so a number there fails the whole map.
    items[key] = std::move(item).value();
  }
  return items;
}

namespace {

// About the size of the compact text: the texts' escaped length and a
// little for everything else, so that the answer of a long text is written
// into one block that never has to grow (growing it copied the whole text
// into a block of twice its size).
std::size_t text_size_estimate(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return json_out::escaped_string_length(value.get_ref<const std::string&>());
    case Json::value_t::array: {
      std::size_t size = 2;
      // The extra byte is for the comma: [1,2] is estimated at 2 + 25 + 25 = 52, though its text
      // takes 5. Too small an estimate costs a reallocation, not correctness.
      for (const auto& element : value) size += text_size_estimate(element) + 1;
      return size;
    }
    case Json::value_t::object: {
      std::size_t size = 2;
      for (const auto& [key, element] : value.items()) {
        size += json_out::escaped_string_length(key) + 2 + text_size_estimate(element);
      }
      return size;
    }
    default:
      return 24;
  }
}

// Writes the compact text the library's serializer writes, but copies each
// valid string in long plain runs instead of decoding it byte by byte, which
// made a 100 MB answer cost seconds. Numbers, and strings with invalid
// UTF-8 (which the serializer repairs), still go through the serializer.
class CompactWriter {
 public:
  // The writer's own appends and the serializer's output go to the same string, so the pieces line
  // up in call order. Only a reference is held: the string must outlive the writer.
  explicit CompactWriter(std::string& text)
      : text_(text),
        serializer_(nlohmann::detail::output_adapter<char, std::string>(text), ' ', Json::error_handler_t::replace) {}

  // Recurses once per nesting level, so stack use follows the value's depth; kMaxJsonDepth bounds
  // it for parsed values.
  void write(const Json& value) {
    switch (value.type()) {
      case Json::value_t::object: {
        text_ += '{';
        bool first = true;
        for (const auto& [key, element] : value.items()) {
          if (!first) text_ += ',';
          first = false;
          write_string(key);
          text_ += ':';
          write(element);
        }
        text_ += '}';
        return;
      }
      case Json::value_t::array: {
        text_ += '[';
        bool first = true;
        for (const auto& element : value) {
          if (!first) text_ += ',';
          first = false;
          write(element);
        }
        text_ += ']';
        return;
      }
      case Json::value_t::string:
        write_string(value.get_ref<const std::string&>());
        return;
      default:
        // The library writes infinities and NaN as null, which JSON has no number for.
        serializer_.dump(value, false, false, 0);
    }
  }

 private:
  void write_string(const std::string& text) {
    if (is_valid_utf8(text)) {
      json_out::append_valid_string(text_, text);
    } else {
      serializer_.dump(Json(text), false, false, 0);
    }
  }

  std::string& text_;
  nlohmann::detail::serializer<Json> serializer_;
};

}  // namespace

std::string dump_compact(const Json& value) {
  std::string text;
  text.reserve(text_size_estimate(value));
  CompactWriter(text).write(value);
  return text;
}

}  // namespace nebri::json
