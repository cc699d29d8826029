// Readers of the records from parsed JSON values.
#include "documents/record_reader.h"
#include "documents/records.h"

namespace nebri::documents {
namespace {

using record_reader::assign;
using record_reader::Field;
using record_reader::optional_of;

Result<std::optional<FileFingerprint>> optional_fingerprint(const json::Json& value) {
  return optional_of<file_fingerprint_from_json>(value);
}

Result<std::optional<std::string>> optional_text(const json::Json& value) {
  return optional_of<json::as_string>(value);
}

template <class R>
using Fields14 = std::array<Field<R>, 14>;

}  // namespace

Result<FileFingerprint> file_fingerprint_from_json(const json::Json& value) {
  using R = FileFingerprint;
  static const std::array<Field<R>, 2> fields{{
      {"length", assign<R, &R::length, json::as_u64>, true},
      {"modifiedMs", assign<R, &R::modifiedMs, optional_of<json::as_u64>>},
  }};
  return record_reader::read(value, fields, "struct FileFingerprint", 2);
}

Result<SavedTabState> saved_tab_state_from_json(const json::Json& value) {
  using R = SavedTabState;
  static const std::array<Field<R>, 15> fields{{
      {"id", assign<R, &R::id, json::as_string>},
      {"path", assign<R, &R::path, optional_text>},
      {"title", assign<R, &R::title, json::as_string>},
      {"text", assign<R, &R::text, json::as_string>},
      {"savedText", assign<R, &R::savedText, json::as_string>},
      {"lineEnding", assign<R, &R::lineEnding, json::as_string>},
      {"savedLineEnding", assign<R, &R::savedLineEnding, json::as_string>},
      {"encoding", assign<R, &R::encoding, json::as_string>},
      {"savedEncoding", assign<R, &R::savedEncoding, json::as_string>},
      {"lightweightMode", assign<R, &R::lightweightMode, json::as_bool>},
      {"scrollTop", assign<R, &R::scrollTop, json::as_f64>},
      {"scrollLeft", assign<R, &R::scrollLeft, json::as_f64>},
      {"selectionStart", assign<R, &R::selectionStart, json::as_u64>},
      {"selectionEnd", assign<R, &R::selectionEnd, json::as_u64>},
      {"diskFingerprint", assign<R, &R::diskFingerprint, optional_fingerprint>},
  }};
  return record_reader::read(value, fields, "struct SavedTabState");
}

Result<SavedTabMetadata> saved_tab_metadata_from_json(const json::Json& value) {
  using R = SavedTabMetadata;
  static const Fields14<R> fields{{
      {"id", assign<R, &R::id, json::as_string>},
      {"path", assign<R, &R::path, optional_text>},
      {"title", assign<R, &R::title, json::as_string>},
      {"contentFile", assign<R, &R::contentFile, json::as_string>},
      {"lineEnding", assign<R, &R::lineEnding, json::as_string>},
      {"savedLineEnding", assign<R, &R::savedLineEnding, json::as_string>},
      {"encoding", assign<R, &R::encoding, json::as_string>},
      {"savedEncoding", assign<R, &R::savedEncoding, json::as_string>},
      {"lightweightMode", assign<R, &R::lightweightMode, json::as_bool>},
      {"scrollTop", assign<R, &R::scrollTop, json::as_f64>},
      {"scrollLeft", assign<R, &R::scrollLeft, json::as_f64>},
      {"selectionStart", assign<R, &R::selectionStart, json::as_u64>},
      {"selectionEnd", assign<R, &R::selectionEnd, json::as_u64>},
      {"diskFingerprint", assign<R, &R::diskFingerprint, optional_fingerprint>},
  }};
  return record_reader::read(value, fields, "struct SavedTabMetadata");
}

Result<SavedTabViewState> saved_tab_view_state_from_json(const json::Json& value) {
  using R = SavedTabViewState;
  static const std::array<Field<R>, 5> fields{{
      {"id", assign<R, &R::id, json::as_string>},
      {"scrollTop", assign<R, &R::scrollTop, json::as_f64>},
      {"scrollLeft", assign<R, &R::scrollLeft, json::as_f64>},
      {"selectionStart", assign<R, &R::selectionStart, json::as_u64>},
      {"selectionEnd", assign<R, &R::selectionEnd, json::as_u64>},
  }};
  return record_reader::read(value, fields, "struct SavedTabViewState");
}

Result<SavedTabContent> saved_tab_content_from_json(const json::Json& value) {
  using R = SavedTabContent;
  static const std::array<Field<R>, 2> fields{{
      {"text", assign<R, &R::text, json::as_string>},
      {"savedText", assign<R, &R::savedText, json::as_string>},
  }};
  return record_reader::read(value, fields, "struct SavedTabContent");
}

namespace {

Result<std::vector<SavedTabMetadata>> metadata_list(const json::Json& value) {
  return record_reader::read_list<SavedTabMetadata>(value, saved_tab_metadata_from_json);
}

}  // namespace

Result<SavedSessionManifest> saved_session_manifest_from_json(const json::Json& value) {
  using R = SavedSessionManifest;
  static const std::array<Field<R>, 4> fields{{
      {"openPaths", assign<R, &R::openPaths, json::as_string_list>},
      {"activePath", assign<R, &R::activePath, optional_text>},
      {"tabs", assign<R, &R::tabs, metadata_list>},
      {"activeTabId", assign<R, &R::activeTabId, optional_text>},
  }};
  return record_reader::read(value, fields, "struct SavedSessionManifest");
}

Result<SavedAppState> saved_app_state_from_json(const json::Json& value) {
  using R = SavedAppState;
  static const std::array<Field<R>, 11> fields{{
      {"openPaths", assign<R, &R::openPaths, json::as_string_list>},
      {"activePath", assign<R, &R::activePath, optional_text>},
      {"sessionTabs", assign<R, &R::sessionTabs, saved_tab_state_list_from_json>},
      {"activeTabId", assign<R, &R::activeTabId, optional_text>},
      {"windowWidth", assign<R, &R::windowWidth, optional_of<json::as_u32>>},
      {"windowHeight", assign<R, &R::windowHeight, optional_of<json::as_u32>>},
      {"windowX", assign<R, &R::windowX, optional_of<json::as_i32>>},
      {"windowY", assign<R, &R::windowY, optional_of<json::as_i32>>},
      {"windowMaximized", assign<R, &R::windowMaximized, optional_of<json::as_bool>>},
      {"workspacePath", assign<R, &R::workspacePath, optional_text>},
      {"sidebarWidth", assign<R, &R::sidebarWidth, optional_of<json::as_u32>>},
  }};
  return record_reader::read(value, fields, "struct SavedAppState");
}

Result<std::vector<SavedTabState>> saved_tab_state_list_from_json(const json::Json& value) {
  return record_reader::read_list<SavedTabState>(value, saved_tab_state_from_json);
}

Result<std::vector<SavedTabViewState>> saved_tab_view_state_list_from_json(const json::Json& value) {
  return record_reader::read_list<SavedTabViewState>(value, saved_tab_view_state_from_json);
}

}  // namespace nebri::documents
