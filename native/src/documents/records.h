// The records that the documents subsystem keeps on disk and exchanges with
// the page, with their JSON writers and strict readers.
//
// Writers give compact JSON with every key in declared order, null for an
// absent value, and only the quotation mark, the backslash and U+0000 to
// U+001F escaped, so one record always gives the same bytes (content files
// are named after a digest of them).
//
// Readers take an object or the positional array form. A missing key takes
// its empty value (a fingerprint needs `length`), unknown keys are skipped,
// a value of the wrong JSON kind or an unsigned integer written with a sign,
// fraction or exponent is an error, and any error fails the whole value.
// Their error texts are the bare reasons the command registry reports
// ("invalid type: null, expected a string").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/json_kinds.h"
#include "lib/result.h"

namespace nebri::documents {

struct FileFingerprint {
  std::uint64_t length = 0;
  std::optional<std::uint64_t> modifiedMs;

  bool operator==(const FileFingerprint&) const = default;
};

// One tab with its texts, as the page keeps it.
struct SavedTabState {
  std::string id;
  std::optional<std::string> path;
  std::string title;
  std::string text;
  std::string savedText;
  std::string lineEnding;
  std::string savedLineEnding;
  std::string encoding;
  std::string savedEncoding;
  bool lightweightMode = false;
  double scrollTop = 0.0;
  double scrollLeft = 0.0;
  std::uint64_t selectionStart = 0;
  std::uint64_t selectionEnd = 0;
  std::optional<FileFingerprint> diskFingerprint;

  bool operator==(const SavedTabState&) const = default;
};

// One manifest entry: the tab without its texts, which live in `contentFile`.
struct SavedTabMetadata {
  std::string id;
  std::optional<std::string> path;
  std::string title;
  std::string contentFile;
  std::string lineEnding;
  std::string savedLineEnding;
  std::string encoding;
  std::string savedEncoding;
  bool lightweightMode = false;
  double scrollTop = 0.0;
  double scrollLeft = 0.0;
  std::uint64_t selectionStart = 0;
  std::uint64_t selectionEnd = 0;
  std::optional<FileFingerprint> diskFingerprint;

  bool operator==(const SavedTabMetadata&) const = default;
};

// Scroll and selection of one tab; only ever read.
struct SavedTabViewState {
  std::string id;
  double scrollTop = 0.0;
  double scrollLeft = 0.0;
  std::uint64_t selectionStart = 0;
  std::uint64_t selectionEnd = 0;

  bool operator==(const SavedTabViewState&) const = default;
};

// The content file of one tab.
struct SavedTabContent {
  std::string text;
  std::string savedText;

  bool operator==(const SavedTabContent&) const = default;
};

struct SavedSessionManifest {
  std::vector<std::string> openPaths;
  std::optional<std::string> activePath;
  std::vector<SavedTabMetadata> tabs;
  std::optional<std::string> activeTabId;

  bool operator==(const SavedSessionManifest&) const = default;
};

// editor-state.json, and the reply of saved_app_state.
struct SavedAppState {
  std::vector<std::string> openPaths;
  std::optional<std::string> activePath;
  std::vector<SavedTabState> sessionTabs;
  std::optional<std::string> activeTabId;
  std::optional<std::uint32_t> windowWidth;
  std::optional<std::uint32_t> windowHeight;
  std::optional<std::int32_t> windowX;
  std::optional<std::int32_t> windowY;
  std::optional<bool> windowMaximized;
  std::optional<std::string> workspacePath;
  std::optional<std::uint32_t> sidebarWidth;

  bool operator==(const SavedAppState&) const = default;
};

// Compact JSON text, without a trailing line feed.
std::string to_json_text(const FileFingerprint& record);
std::string to_json_text(const SavedTabState& record);
std::string to_json_text(const SavedTabMetadata& record);
std::string to_json_text(const SavedTabContent& record);
std::string to_json_text(const SavedSessionManifest& record);
std::string to_json_text(const SavedAppState& record);

// The same records as JSON values with keys in declared order, for replies.
json::Json to_json(const FileFingerprint& record);
json::Json to_json(const SavedTabState& record);
json::Json to_json(const SavedAppState& record);

// Readers of parsed values. Duplicate keys are the JSON text's concern: the
// file reader refuses them while parsing (see lib/json_parse.h).
Result<FileFingerprint> file_fingerprint_from_json(const json::Json& value);
Result<SavedTabState> saved_tab_state_from_json(const json::Json& value);
Result<SavedTabMetadata> saved_tab_metadata_from_json(const json::Json& value);
Result<SavedTabViewState> saved_tab_view_state_from_json(const json::Json& value);
Result<SavedTabContent> saved_tab_content_from_json(const json::Json& value);
Result<SavedSessionManifest> saved_session_manifest_from_json(const json::Json& value);
Result<SavedAppState> saved_app_state_from_json(const json::Json& value);

// Command arguments: a JSON array of records. Not an array: "invalid type:
// {found}, expected a sequence"; a bad element: that element's error.
Result<std::vector<SavedTabState>> saved_tab_state_list_from_json(const json::Json& value);
Result<std::vector<SavedTabViewState>> saved_tab_view_state_list_from_json(const json::Json& value);

}  // namespace nebri::documents
