/*
 * Asks the update feed for the latest version and checks the answer before anyone uses it.
 * check_app_update sends the request and judges status and size; read_update_feed then parses the
 * JSON into a record and validates its fields. Each failure comes back as an error text.
 */
#include "online/update_check.h"

#include "lib/json_text.h"
#include "lib/app_handle.h"
#include "lib/record_reader.h"
#include "online/http/http_client.h"
#include "online/http/status_text.h"

namespace nebri::online {
namespace {

constexpr std::size_t kFeedLimit = 16384;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct AppUpdateResponse {
  bool ok = false;
  std::string latest_version;
  std::string published_at;
};

}  // namespace
}  // namespace nebri::online

namespace nebri::records {

// A specialization has to stand in its template's namespace, and before read_response first uses
// it, which is why the online namespaces close above and open again below.
template <>
struct RecordFields<online::AppUpdateResponse> {
  using R = online::AppUpdateResponse;
  static constexpr std::string_view name = "struct AppUpdateResponse";
  static constexpr std::size_t positional_minimum = 3;
  static constexpr std::tuple fields{
      required_field("ok", &R::ok),
      required_field("latestVersion", &R::latest_version),
      required_field("publishedAt", &R::published_at),
  };
};

}  // namespace nebri::records

namespace nebri::online {
namespace {

// " at line L column C" of the last byte of the value, where a fault found
// only once the whole record was read shows itself.
std::string end_position(std::string_view body) {
  std::size_t end = body.find_last_not_of(" \t\r\n");
  if (end == std::string_view::npos) end = 0;
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (body[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(end - line_start + 1);
}

Result<AppUpdateResponse> read_response(std::string_view body) {
  auto value = parse_json_text(body);
  if (!value) return make_error(value.error());
  auto record = records::read_record<AppUpdateResponse>(*value);
  if (!record) return make_error(record.error() + end_position(body));
  return record;
}

}  // namespace

json::Json to_json(const AppUpdateInfo& info) {
  json::Json out = json::Json::object();
  out["latestVersion"] = info.latest_version;
  out["publishedAt"] = info.published_at;
  return out;
}

bool is_valid_app_version(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  int groups = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string_view group = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (group.empty()) return false;
    for (char c : group) {
      if (!is_digit(c)) return false;
    }
    if (++groups > 4) return false;
    if (dot == std::string_view::npos) return true;
    // After a trailing dot this equals the text's size, so the next group is empty and "1." is
    // refused, as "1..2" is.
    start = dot + 1;
  }
}

// Checks the shape only, so a month of 99 passes.
bool is_valid_release_date(std::string_view text) {
  if (text.size() != 10) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 4 || i == 7;
    if (dash ? text[i] != '-' : !is_digit(text[i])) return false;
  }
  return true;
}

Result<AppUpdateInfo> read_update_feed(std::string_view body) {
  auto response = read_response(body);
  if (!response) return make_error(response.error());
  if (!response->ok || !is_valid_app_version(response->latest_version) ||
      !is_valid_release_date(response->published_at)) {
    return make_error("Update response was invalid.");
  }
  return AppUpdateInfo{std::move(response->latest_version), std::move(response->published_at)};
}

Result<AppUpdateInfo> check_app_update(const Sites& sites) {
  http::HttpRequest request;
  request.url = sites.editor_site + "/api/update.php";
  request.headers = {{"Accept", "application/json"},
                     {"User-Agent", std::string(kProductName) + "/" + kAppVersion}};
  request.timeout_ms = 6000;
  request.body_limit = kFeedLimit;
  request.roots = sites.roots;
  request.read_body = [](const http::HttpHead& head) {
    // Comparing an empty optional with > gives false, so a feed without a declared length is read
    // and body_limit has to catch it. A declared 16384 passes, 16385 does not.
    return head.status >= 200 && head.status <= 299 && !(head.content_length > kFeedLimit);
  };
  auto response = http::http_send(request);
  if (!response) return make_error(response.error());
  long status = response->head.status;
  // Has to come before the size check: read_body also declines a 404, which would otherwise be
  // reported as too large.
  if (status < 200 || status > 299) {
    return make_error("Update endpoint returned " + http::status_text(status) + ".");
  }
  if (!response->body_read || response->over_limit) return make_error("Update response was too large.");
  return read_update_feed(response->body);
}

}  // namespace nebri::online
