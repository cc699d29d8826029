// Writers of the records: compact JSON text, and JSON values for replies.
#include "documents/json_writer.h"
#include "documents/records.h"

namespace nebri::documents {
namespace {

using json_out::append_bool;
using json_out::append_double;
using json_out::append_list;
using json_out::append_optional;
using json_out::append_string;
using json_out::append_unsigned;
using json_out::ObjectWriter;

void append_text(std::string& out, const std::string& text) { append_string(out, text); }
void append_u64(std::string& out, std::uint64_t value) { append_unsigned(out, value); }
void append_u32(std::string& out, std::uint32_t value) { append_unsigned(out, value); }
void append_i32(std::string& out, std::int32_t value) { json_out::append_signed(out, value); }

void append_record(std::string& out, const FileFingerprint& record) {
  ObjectWriter object(out);
  append_unsigned(object.key("length"), record.length);
  append_optional(object.key("modifiedMs"), record.modifiedMs, append_u64);
}

void append_record(std::string& out, const SavedTabState& record) {
  ObjectWriter object(out);
  append_string(object.key("id"), record.id);
  append_optional(object.key("path"), record.path, append_text);
  append_string(object.key("title"), record.title);
  append_string(object.key("text"), record.text);
  append_string(object.key("savedText"), record.savedText);
  append_string(object.key("lineEnding"), record.lineEnding);
  append_string(object.key("savedLineEnding"), record.savedLineEnding);
  append_string(object.key("encoding"), record.encoding);
  append_string(object.key("savedEncoding"), record.savedEncoding);
  append_bool(object.key("lightweightMode"), record.lightweightMode);
  append_double(object.key("scrollTop"), record.scrollTop);
  append_double(object.key("scrollLeft"), record.scrollLeft);
  append_unsigned(object.key("selectionStart"), record.selectionStart);
  append_unsigned(object.key("selectionEnd"), record.selectionEnd);
  append_optional(object.key("diskFingerprint"), record.diskFingerprint,
                  [](std::string& o, const FileFingerprint& f) { append_record(o, f); });
}

void append_record(std::string& out, const SavedTabMetadata& record) {
  ObjectWriter object(out);
  append_string(object.key("id"), record.id);
  append_optional(object.key("path"), record.path, append_text);
  append_string(object.key("title"), record.title);
  append_string(object.key("contentFile"), record.contentFile);
  append_string(object.key("lineEnding"), record.lineEnding);
  append_string(object.key("savedLineEnding"), record.savedLineEnding);
  append_string(object.key("encoding"), record.encoding);
  append_string(object.key("savedEncoding"), record.savedEncoding);
  append_bool(object.key("lightweightMode"), record.lightweightMode);
  append_double(object.key("scrollTop"), record.scrollTop);
  append_double(object.key("scrollLeft"), record.scrollLeft);
  append_unsigned(object.key("selectionStart"), record.selectionStart);
  append_unsigned(object.key("selectionEnd"), record.selectionEnd);
  append_optional(object.key("diskFingerprint"), record.diskFingerprint,
                  [](std::string& o, const FileFingerprint& f) { append_record(o, f); });
}

void append_record(std::string& out, const SavedTabContent& record) {
  ObjectWriter object(out);
  append_string(object.key("text"), record.text);
  append_string(object.key("savedText"), record.savedText);
}

void append_record(std::string& out, const SavedSessionManifest& record) {
  ObjectWriter object(out);
  append_list(object.key("openPaths"), record.openPaths, append_text);
  append_optional(object.key("activePath"), record.activePath, append_text);
  append_list(object.key("tabs"), record.tabs,
              [](std::string& o, const SavedTabMetadata& t) { append_record(o, t); });
  append_optional(object.key("activeTabId"), record.activeTabId, append_text);
}

void append_record(std::string& out, const SavedAppState& record) {
  ObjectWriter object(out);
  append_list(object.key("openPaths"), record.openPaths, append_text);
  append_optional(object.key("activePath"), record.activePath, append_text);
  append_list(object.key("sessionTabs"), record.sessionTabs,
              [](std::string& o, const SavedTabState& t) { append_record(o, t); });
  append_optional(object.key("activeTabId"), record.activeTabId, append_text);
  append_optional(object.key("windowWidth"), record.windowWidth, append_u32);
  append_optional(object.key("windowHeight"), record.windowHeight, append_u32);
  append_optional(object.key("windowX"), record.windowX, append_i32);
  append_optional(object.key("windowY"), record.windowY, append_i32);
  append_optional(object.key("windowMaximized"), record.windowMaximized, append_bool);
  append_optional(object.key("workspacePath"), record.workspacePath, append_text);
  append_optional(object.key("sidebarWidth"), record.sidebarWidth, append_u32);
}

template <class Record>
std::string text_of(const Record& record) {
  std::string out;
  append_record(out, record);
  return out;
}

template <class T>
json::Json optional_value(const std::optional<T>& value) {
  return value ? json::Json(*value) : json::Json(nullptr);
}

}  // namespace

std::string to_json_text(const FileFingerprint& record) { return text_of(record); }
std::string to_json_text(const SavedTabState& record) { return text_of(record); }
std::string to_json_text(const SavedTabMetadata& record) { return text_of(record); }
std::string to_json_text(const SavedTabContent& record) { return text_of(record); }
std::string to_json_text(const SavedSessionManifest& record) { return text_of(record); }
std::string to_json_text(const SavedAppState& record) { return text_of(record); }

json::Json to_json(const FileFingerprint& record) {
  json::Json value = json::Json::object();
  value["length"] = record.length;
  value["modifiedMs"] = optional_value(record.modifiedMs);
  return value;
}

json::Json to_json(const SavedTabState& record) {
  json::Json value = json::Json::object();
  value["id"] = record.id;
  value["path"] = optional_value(record.path);
  value["title"] = record.title;
  value["text"] = record.text;
  value["savedText"] = record.savedText;
  value["lineEnding"] = record.lineEnding;
  value["savedLineEnding"] = record.savedLineEnding;
  value["encoding"] = record.encoding;
  value["savedEncoding"] = record.savedEncoding;
  value["lightweightMode"] = record.lightweightMode;
  value["scrollTop"] = record.scrollTop;
  value["scrollLeft"] = record.scrollLeft;
  value["selectionStart"] = record.selectionStart;
  value["selectionEnd"] = record.selectionEnd;
  value["diskFingerprint"] =
      record.diskFingerprint ? to_json(*record.diskFingerprint) : json::Json(nullptr);
  return value;
}

json::Json to_json(const SavedAppState& record) {
  json::Json tabs = json::Json::array();
  for (const auto& tab : record.sessionTabs) tabs.push_back(to_json(tab));
  json::Json value = json::Json::object();
  value["openPaths"] = record.openPaths;
  value["activePath"] = optional_value(record.activePath);
  value["sessionTabs"] = std::move(tabs);
  value["activeTabId"] = optional_value(record.activeTabId);
  value["windowWidth"] = optional_value(record.windowWidth);
  value["windowHeight"] = optional_value(record.windowHeight);
  value["windowX"] = optional_value(record.windowX);
  value["windowY"] = optional_value(record.windowY);
  value["windowMaximized"] = optional_value(record.windowMaximized);
  value["workspacePath"] = optional_value(record.workspacePath);
  value["sidebarWidth"] = optional_value(record.sidebarWidth);
  return value;
}

}  // namespace nebri::documents
