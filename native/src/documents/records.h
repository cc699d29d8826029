// The records that the documents subsystem keeps on disk and exchanges with
// the page, with their JSON writers and strict readers. Each record's field
// table (records::RecordFields, beside it) lists its keys in stored order; the readers
// and writers walk that table, so a field is added in the record and its
// table and nowhere else.
//
// Writers give compact JSON with every key in table order, null for an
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
#include <tuple>
#include <vector>

#include "lib/json_kinds.h"
#include "lib/record_fields.h"
#include "lib/result.h"

namespace nebri::documents {

struct FileFingerprint {
  std::uint64_t length = 0;
  std::optional<std::uint64_t> modifiedMs;

  bool operator==(const FileFingerprint&) const = default;
};

}  // namespace nebri::documents

namespace nebri::records {

template <>
struct RecordFields<documents::FileFingerprint> {
  using R = documents::FileFingerprint;
  static constexpr std::string_view name = "struct FileFingerprint";
  static constexpr std::size_t positional_minimum = 2;
  static constexpr std::tuple fields{
      required_field("length", &R::length),
      field("modifiedMs", &R::modifiedMs)
  };
};

}  // namespace nebri::records

namespace nebri::documents {

// The fields a saved tab and a manifest entry share, before and after
// where the texts or their content file go.
template <class R>
constexpr auto saved_tab_head_fields() {
  return std::tuple{
      records::field("id", &R::id),
      records::field("path", &R::path),
      records::field("title", &R::title),
  };
}

template <class R>
constexpr auto saved_tab_tail_fields() {
  return std::tuple{
      records::field("lineEnding", &R::lineEnding),
      records::field("savedLineEnding", &R::savedLineEnding),
      records::field("encoding", &R::encoding),
      records::field("savedEncoding", &R::savedEncoding),
      records::field("lightweightMode", &R::lightweightMode),
      records::field("scrollTop", &R::scrollTop),
      records::field("scrollLeft", &R::scrollLeft),
      records::field("selectionStart", &R::selectionStart),
      records::field("selectionEnd", &R::selectionEnd),
      records::field("diskFingerprint", &R::diskFingerprint)
  };
}

// Copies the fields a saved tab and a manifest entry share: all but the
// texts and the content file.
template <class From, class To>
void copy_shared_tab_fields(const From& from, To& to) {
  records::copy_fields(saved_tab_head_fields<From>(), from, saved_tab_head_fields<To>(), to);
  records::copy_fields(saved_tab_tail_fields<From>(), from, saved_tab_tail_fields<To>(), to);
}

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

}  // namespace nebri::documents

namespace nebri::records {

template <>
struct RecordFields<documents::SavedTabState> {
  using R = documents::SavedTabState;
  static constexpr std::string_view name = "struct SavedTabState";
  static constexpr auto fields = std::tuple_cat(
      documents::saved_tab_head_fields<R>(), std::tuple{field("text", &R::text), field("savedText", &R::savedText)},
      documents::saved_tab_tail_fields<R>());
};

}  // namespace nebri::records

namespace nebri::documents {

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

}  // namespace nebri::documents

namespace nebri::records {

template <>
struct RecordFields<documents::SavedTabMetadata> {
  using R = documents::SavedTabMetadata;
  static constexpr std::string_view name = "struct SavedTabMetadata";
  static constexpr auto fields = std::tuple_cat(
      documents::saved_tab_head_fields<R>(), std::tuple{field("contentFile", &R::contentFile)}, documents::saved_tab_tail_fields<R>());
};

}  // namespace nebri::records

namespace nebri::documents {

// Scroll and selection of one tab; only ever read.
struct SavedTabViewState {
  std::string id;
  double scrollTop = 0.0;
  double scrollLeft = 0.0;
  std::uint64_t selectionStart = 0;
  std::uint64_t selectionEnd = 0;

  bool operator==(const SavedTabViewState&) const = default;
};

}  // namespace nebri::documents

namespace nebri::records {

template <>
struct RecordFields<documents::SavedTabViewState> {
  using R = documents::SavedTabViewState;
  static constexpr std::string_view name = "struct SavedTabViewState";
  static constexpr std::tuple fields{
      field("id", &R::id),
      field("scrollTop", &R::scrollTop),
      field("scrollLeft", &R::scrollLeft),
      field("selectionStart", &R::selectionStart),
      field("selectionEnd", &R::selectionEnd)
  };
};

}  // namespace nebri::records

namespace nebri::documents {

// The content file of one tab.
struct SavedTabContent {
  std::string text;
  std::string savedText;

  bool operator==(const SavedTabContent&) const = default;
};

}  // namespace nebri::documents

namespace nebri::records {

template <>
struct RecordFields<documents::SavedTabContent> {
  using R = documents::SavedTabContent;
  static constexpr std::string_view name = "struct SavedTabContent";
  static constexpr std::tuple fields{
      field("text", &R::text),
      field("savedText", &R::savedText)
  };
};

}  // namespace nebri::records

namespace nebri::documents {

struct SavedSessionManifest {
  std::vector<std::string> openPaths;
  std::optional<std::string> activePath;
  std::vector<SavedTabMetadata> tabs;
  std::optional<std::string> activeTabId;

  bool operator==(const SavedSessionManifest&) const = default;
};

}  // namespace nebri::documents

namespace nebri::records {

template <>
struct RecordFields<documents::SavedSessionManifest> {
  using R = documents::SavedSessionManifest;
  static constexpr std::string_view name = "struct SavedSessionManifest";
  static constexpr std::tuple fields{
      field("openPaths", &R::openPaths),
      field("activePath", &R::activePath),
      field("tabs", &R::tabs),
      field("activeTabId", &R::activeTabId)
  };
};

}  // namespace nebri::records

namespace nebri::documents {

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

}  // namespace nebri::documents

namespace nebri::records {

template <>
struct RecordFields<documents::SavedAppState> {
  using R = documents::SavedAppState;
  static constexpr std::string_view name = "struct SavedAppState";
  static constexpr std::tuple fields{
      field("openPaths", &R::openPaths),
      field("activePath", &R::activePath),
      field("sessionTabs", &R::sessionTabs),
      field("activeTabId", &R::activeTabId),
      field("windowWidth", &R::windowWidth),
      field("windowHeight", &R::windowHeight),
      field("windowX", &R::windowX),
      field("windowY", &R::windowY),
      field("windowMaximized", &R::windowMaximized),
      field("workspacePath", &R::workspacePath),
      field("sidebarWidth", &R::sidebarWidth)
  };
};

}  // namespace nebri::records

namespace nebri::documents {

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
// The same value, with the record's texts moved into it rather than copied.
json::Json to_json(SavedAppState&& record);

// Readers of parsed values. Duplicate keys are the JSON text's concern: the
// file reader refuses them while parsing (see lib/json_parse.h).
Result<FileFingerprint> file_fingerprint_from_json(const json::Json& value);
Result<SavedTabState> saved_tab_state_from_json(const json::Json& value);
Result<SavedTabMetadata> saved_tab_metadata_from_json(const json::Json& value);
Result<SavedTabViewState> saved_tab_view_state_from_json(const json::Json& value);
Result<SavedTabContent> saved_tab_content_from_json(const json::Json& value);
Result<SavedSessionManifest> saved_session_manifest_from_json(const json::Json& value);
Result<SavedAppState> saved_app_state_from_json(const json::Json& value);
// The same readers for a value read only for its record: its texts are
// moved into the record, not copied.
Result<SavedTabContent> take_saved_tab_content(json::Json&& value);
Result<SavedAppState> take_saved_app_state(json::Json&& value);

// Command arguments: a JSON array of records. Not an array: "invalid type:
// {found}, expected a sequence"; a bad element: that element's error.
Result<std::vector<SavedTabState>> saved_tab_state_list_from_json(const json::Json& value);
Result<std::vector<SavedTabViewState>> saved_tab_view_state_list_from_json(const json::Json& value);

}  // namespace nebri::documents
