// Decoding of one command's arguments by key and kind, with the error texts
// the page receives ("invalid args `path` for command `read_file_text`: ...").
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lib/json_kinds.h"
#include "lib/result.h"

namespace nebri {

class CommandArgs {
 public:
  CommandArgs(std::string command, const json::Json& args);

  Result<std::string> string(const char* key) const;
  Result<std::optional<std::string>> optional_string(const char* key) const;
  Result<bool> boolean(const char* key) const;
  // Absent or null gives false.
  Result<bool> optional_boolean(const char* key) const;
  Result<std::uint32_t> u32(const char* key) const;
  Result<std::int32_t> i32(const char* key) const;
  Result<std::uint64_t> u64(const char* key) const;
  Result<std::optional<std::uint64_t>> optional_u64(const char* key) const;
  Result<std::vector<std::string>> string_list(const char* key) const;
  Result<std::map<std::string, std::string>> string_map(const char* key) const;

  // A required value read by `read`, whose error is the bare reason.
  template <class T, class Reader>
  Result<T> required(const char* key, Reader read) const {
    const json::Json* value = find(key);
    if (value == nullptr) return make_error(missing(key));
    auto decoded = read(*value);
    if (!decoded) return make_error(wrap(key, decoded.error()));
    return std::move(decoded).value();
  }

  // An optional value read by `read`: absent or null gives no value.
  template <class T, class Reader>
  Result<std::optional<T>> optional(const char* key, Reader read) const {
    const json::Json* value = find(key);
    if (value == nullptr || value->is_null()) return std::optional<T>{};
    auto decoded = read(*value);
    if (!decoded) return make_error(wrap(key, decoded.error()));
    return std::optional<T>(std::move(decoded).value());
  }

  const std::string& command() const { return command_; }

 private:
  const json::Json* find(const char* key) const;
  std::string missing(const char* key) const;
  std::string wrap(const char* key, const std::string& reason) const;

  std::string command_;
  const json::Json& args_;
};

}  // namespace nebri
