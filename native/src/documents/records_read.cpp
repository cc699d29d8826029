// Readers of the records from parsed JSON values, each walking its record's
// field table.
#include "documents/records.h"
#include "lib/record_reader.h"

namespace nebri::documents {

using records::read_record;
using records::read_value;

// `length` is the one key an object must carry: without it the whole value is an error, while a
// missing `modifiedMs` reads as absent, which stays distinct from 0.
Result<FileFingerprint> file_fingerprint_from_json(const json::Json& value) {
  return read_record<FileFingerprint>(value);
}

Result<SavedTabState> saved_tab_state_from_json(const json::Json& value) {
  return read_record<SavedTabState>(value);
}

Result<SavedTabMetadata> saved_tab_metadata_from_json(const json::Json& value) {
  return read_record<SavedTabMetadata>(value);
}

// Unknown keys are skipped, so a full tab object reads here too and yields just its id, scroll and
// selection.
Result<SavedTabViewState> saved_tab_view_state_from_json(const json::Json& value) {
  return read_record<SavedTabViewState>(value);
}

Result<SavedTabContent> saved_tab_content_from_json(const json::Json& value) {
  return read_record<SavedTabContent>(value);
}

Result<SavedTabContent> take_saved_tab_content(json::Json&& value) {
  // A named rvalue reference is an lvalue, so std::move is needed to pass it on as an rvalue. The
  // caller must not rely on the value's texts afterwards.
  return records::take_record<SavedTabContent>(std::move(value));
}

Result<SavedSessionManifest> saved_session_manifest_from_json(const json::Json& value) {
  return read_record<SavedSessionManifest>(value);
}

Result<SavedAppState> saved_app_state_from_json(const json::Json& value) {
  return read_record<SavedAppState>(value);
}

Result<SavedAppState> take_saved_app_state(json::Json&& value) {
  return records::take_record<SavedAppState>(std::move(value));
}

namespace {

template <class T>
Result<std::vector<T>> read_list(const json::Json& value) {
  std::vector<T> items;
  // Elements read before a bad one are dropped with the local vector, so the caller gets the whole
  // list or just the error.
  Status status = read_value(value, items);
  if (!status) return make_error(status.error());
  return items;
}

}  // namespace

Result<std::vector<SavedTabState>> saved_tab_state_list_from_json(const json::Json& value) {
  return read_list<SavedTabState>(value);
}

Result<std::vector<SavedTabViewState>> saved_tab_view_state_list_from_json(const json::Json& value) {
  return read_list<SavedTabViewState>(value);
}

}  // namespace nebri::documents
