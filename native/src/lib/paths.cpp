/*
 * Works on path texts without touching the disk, trims Unicode white space, and puts a few
 * file-system calls behind plain answers. Parent and file name both come from one split into
 * components, so they agree on repeated slashes and "." parts; ".." is kept as a part and not
 * resolved. Trimming measures one character at a time at either end and cuts it off until none is
 * white space. The kind tests share one stat call, while the rename reports an error number.
 */
#include "lib/paths.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include <vector>

#include "lib/utf8.h"

namespace nebri {
namespace {

// The parts are views into the path given to split, so they must not outlive its text.
struct Components {
  bool rooted = false;
  std::vector<std::string_view> parts;
};

// "." survives only as the first part of a relative path ("./a").
Components split(std::string_view path) {
  Components result;
  result.rooted = !path.empty() && path.front() == '/';
  std::size_t start = 0;
  // The bound includes the end itself: for "a/" the last round starts at 2, finds an empty part
  // and drops it, and start becomes 3, which ends the loop before substr could throw.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    bool leading_dot = part == "." && !result.rooted && start == 0;
    if (!part.empty() && (part != "." || leading_dot)) result.parts.push_back(part);
    start = end + 1;
  }
  return result;
}

// Needs a well-formed sequence of exactly this length, as utf8_sequence_length confirms; nothing
// is checked here. The bytes e3 80 80 give 3 << 12, which is U+3000.
std::uint32_t decode_at(std::string_view text, std::size_t length) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]) & 0x3fu; };
  unsigned char lead = static_cast<unsigned char>(text[0]);
  switch (length) {
    case 1: return lead;
    case 2: return ((lead & 0x1fu) << 6) | byte(1);
    case 3: return ((lead & 0x0fu) << 12) | (byte(1) << 6) | byte(2);
    default: return ((lead & 0x07u) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
  }
}

bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
         c == 0x205f || c == 0x3000;
}

// Length of the white-space character at the start, or 0.
std::size_t leading_space(std::string_view text) {
  std::size_t length = utf8_sequence_length(text);
  if (length == 0 || !is_white_space(decode_at(text, length))) return 0;
  return length;
}

// Length of the white-space character at the end, or 0.
std::size_t trailing_space(std::string_view text) {
  // Tries longer tails until one is a whole character: a continuation byte alone has length 0, so
  // e3 80 80 matches only at three bytes.
  for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
    std::string_view tail = text.substr(text.size() - length);
    if (utf8_sequence_length(tail) == length) {
      return is_white_space(decode_at(tail, length)) ? length : 0;
    }
  }
  return 0;
}

bool stat_mode(const std::string& path, mode_t& mode) {
  // c_str() would end at the first NUL, and stat would then answer for a different, shorter path.
  if (has_nul(path)) return false;
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  mode = info.st_mode;
  return true;
}

}  // namespace

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

std::optional<std::string> parent_component(std::string_view path) {
  Components components = split(path);
  if (components.parts.empty()) return std::nullopt;
  components.parts.pop_back();
  std::string parent = components.rooted ? "/" : "";
  for (std::size_t i = 0; i < components.parts.size(); ++i) {
    if (i > 0) parent += '/';
    parent += components.parts[i];
  }
  return parent;
}

std::optional<std::string> file_name_component(std::string_view path) {
  Components components = split(path);
  if (components.parts.empty()) return std::nullopt;
  std::string_view last = components.parts.back();
  if (last == "." || last == "..") return std::nullopt;
  return std::string(last);
}

std::string join_path(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::string trim_white_space(std::string_view text) {
  while (std::size_t n = leading_space(text)) text.remove_prefix(n);
  while (std::size_t n = trailing_space(text)) text.remove_suffix(n);
  return std::string(text);
}

bool is_regular_file(const std::string& path) {
  mode_t mode;
  return stat_mode(path, mode) && S_ISREG(mode);
}

bool is_directory(const std::string& path) {
  mode_t mode;
  return stat_mode(path, mode) && S_ISDIR(mode);
}

int rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int error = errno;
  if (error != EINVAL && error != ENOSYS) return error;
  // File systems without the flag: check first; the gap is as small as it gets.
  struct stat info;
  // lstat does not follow links, so a dangling link also counts as a taken name.
  if (::lstat(to.c_str(), &info) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace nebri
