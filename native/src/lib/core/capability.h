// Which of the shell's own operations a page may call, and from which window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nebri {

// Glob match where "*" stands for any run of characters.
bool label_matches(std::string_view pattern, std::string_view label);

// The window-label patterns that hold the capability.
const std::vector<std::string_view>& capability_windows();

// Every granted operation, named "<area>|<operation>".
const std::vector<std::string_view>& granted_operations();

// True when `operation` is granted and `label` matches a window pattern.
bool operation_allowed(std::string_view operation, std::string_view label);

// "Command {operation} not allowed by ACL"
std::string operation_refused_text(std::string_view operation);

}  // namespace nebri
