// One diagnostics check: a fresh server process for one document, the five
// messages of a minimal client, and the first findings it publishes after
// answering initialize; a server that ends or falls silent before that
// fails the check. Nothing of a check outlives it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "lib/app_handle.h"
#include "lib/result.h"
#include "lsp/framing.h"

namespace nebri::lsp {

struct SessionTimings {
  // Each wait for the server, started anew by a message that does not end it.
  std::chrono::milliseconds wait{8'000};
  // The whole check, writes included; past it the check ends as a timeout.
  std::chrono::milliseconds total{30'000};
};

inline constexpr const char* kNoServerText = "No language server is configured for this file.";

// A check that did not reach the server's findings for the document fails:
// an empty answer would read as a file without errors.
inline constexpr const char* kEndedBeforeInitializeText = "The language server's output ended before it answered initialize.";
inline constexpr const char* kNoInitializeAnswerText = "The language server did not answer initialize in time.";
inline constexpr const char* kEndedBeforeFindingsText = "The language server's output ended before it published findings for this file.";
inline constexpr const char* kNoFindingsInTimeText = "The language server published no findings for this file in time.";
inline constexpr const char* kNoAnswerInTimeText = "The language server did not take the document in time.";

Result<std::vector<LspDiagnostic>> run_lsp_diagnostics(const AppHandle& app, const std::string& path,
                                                       const std::string& text,
                                                       const SessionTimings& timings = {});

// The messages the session sends, as their bodies are written.
OutgoingMessage initialize_request(const std::string& root_uri);
OutgoingMessage initialized_notification();
OutgoingMessage did_open_notification(const std::string& uri, const std::string& language_id,
                                      const std::string& text);
OutgoingMessage shutdown_request();
OutgoingMessage exit_notification();

}  // namespace nebri::lsp
