// Probes of programs on the machine: whether a server command is usable,
// and whether a java runtime is recent enough for jdtls. A probe reads no
// input, is killed after 10 seconds (counted as a failure) and has at most
// 64 KiB of its output read.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json_kinds.h"

namespace nebri::lsp {

inline constexpr std::chrono::seconds kProbeTimeout{10};
inline constexpr std::size_t kProbeOutputLimit = 64 * 1024;

struct ProbeOutcome {
  // Started and ended with exit status 0 within the time limit.
  bool succeeded = false;
  // Ended (by itself) within the time limit.
  bool ended = false;
  std::string output;
  std::string error_output;
};

// Runs argv; `capture` keeps standard output and error, else they go to the
// null device. An argv that cannot start gives an outcome that failed.
ProbeOutcome run_probe(const std::vector<std::string>& argv, bool capture,
                       std::chrono::milliseconds timeout = kProbeTimeout);

// `which NAME` succeeds, and for rust-analyzer `rust-analyzer --version` too.
bool command_is_usable(const std::string& name);

// True when the joined output of `java -version` names major version 21 or
// later (the 1.x numbering read as its second part).
bool java_version_supports_jdtls(std::string_view version_output);
bool java_command_supports_jdtls(const std::string& program);
bool java_runtime_available_for_pack(const std::filesystem::path& pack_dir);

struct LspToolAvailability {
  std::string tool_id;
  bool available = false;
  std::vector<std::string> commands;
};

const std::vector<std::string>& lsp_tool_commands(std::string_view tool_id);
LspToolAvailability lsp_tool_status(const std::string& tool_id);
json::Json to_json(const LspToolAvailability& availability);

}  // namespace nebri::lsp
