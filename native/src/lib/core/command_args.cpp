/*
 * Reads a command's arguments by key, each method pairing a key with the JSON reader for its kind.
 * The shared templates do the work: they find the key, run the reader and wrap its reason in an
 * error naming the key and the command. A required key that is present but null still goes to the
 * reader, while an optional one counts as absent.
 */
#include "lib/core/command_args.h"

namespace nebri {

// `args_` is a reference, so the JSON passed in must outlive this object; the command name is
// owned.
CommandArgs::CommandArgs(std::string command, const json::Json& args)
    : command_(std::move(command)), args_(args) {}

const json::Json* CommandArgs::find(const char* key) const {
  // Anything but an object carries no keys: required arguments are then
  // missing and optional ones empty.
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

std::string CommandArgs::missing(const char* key) const {
  // For `path` of `read_file_text` the reason is "command read_file_text missing required key
  // path", and wrap puts the usual prefix before it.
  return wrap(key, "command " + command_ + " missing required key " + key);
}

std::string CommandArgs::wrap(const char* key, const std::string& reason) const {
  return "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + reason;
}

Result<std::string> CommandArgs::string(const char* key) const {
  return required<std::string>(key, json::as_string);
}

Result<std::optional<std::string>> CommandArgs::optional_string(const char* key) const {
  return optional<std::string>(key, json::as_string);
}

Result<std::optional<std::uint64_t>> CommandArgs::optional_u64(const char* key) const {
  return optional<std::uint64_t>(key, json::as_u64);
}

Result<bool> CommandArgs::boolean(const char* key) const {
  return required<bool>(key, json::as_bool);
}

Result<bool> CommandArgs::optional_boolean(const char* key) const {
  auto flag = optional<bool>(key, json::as_bool);
  // Only an absent or null flag becomes false; a value that as_bool refuses is still an error.
  if (!flag) return make_error(flag.error());
  return flag->value_or(false);
}

Result<std::uint32_t> CommandArgs::u32(const char* key) const {
  return required<std::uint32_t>(key, json::as_u32);
}

Result<std::int32_t> CommandArgs::i32(const char* key) const {
  return required<std::int32_t>(key, json::as_i32);
}

Result<std::uint64_t> CommandArgs::u64(const char* key) const {
  return required<std::uint64_t>(key, json::as_u64);
}

Result<std::vector<std::string>> CommandArgs::string_list(const char* key) const {
  return required<std::vector<std::string>>(key, json::as_string_list);
}

Result<std::map<std::string, std::string>> CommandArgs::string_map(const char* key) const {
  return required<std::map<std::string, std::string>>(key, json::as_string_map);
}

}  // namespace nebri
