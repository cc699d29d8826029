/*
 * Sends one HTTP or HTTPS request through libcurl and waits for the answer. http_send sets up an
 * easy handle whose callbacks work on one Transfer: header lines build up a head, finish_head
 * decides whether that head is the final one, and body bytes are kept up to the request's limit. A
 * callback stops the exchange through its return value and leaves the cause in the Transfer, from
 * which http_send tells a wanted stop from a failure. Requests given the same ConnectionPool share
 * what libcurl keeps between exchanges.
 */
#include "online/http/http_client.h"

#include <curl/curl.h>

#include <array>
#include <chrono>
#include <mutex>

namespace nebri::http {

// One mutex for each kind of data libcurl can share, indexed by curl_lock_data. The object has to
// keep its address, since libcurl holds a raw pointer to it for the lock callbacks.
struct ConnectionPool::Shared {
  CURLSH* handle = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

namespace {

// call_once makes threads that arrive together wait until the global set-up is done, so none goes
// on to create a handle too early.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<std::uint64_t> parse_length(std::string_view text) {
  text = trim_blanks(text);
  // UINT64_MAX has 20 digits, so longer text is refused outright, even a small number padded with
  // zeros.
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so value never wraps. With 1844674407370955161 read so far, a
    // digit 5 gives exactly UINT64_MAX and passes, while a digit 6 lowers the bound to
    // 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// "HTTP/1.1 200 OK" or "HTTP/2 200": the three digits after the first blank.
long parse_status_line(std::string_view line) {
  auto blank = line.find(' ');
  // In "HTTP/2 200" the blank stands at index 6, so its 10 bytes are just enough. The 0 for an
  // unreadable line is below 200, so finish_head does not take such a head as final.
  if (blank == std::string_view::npos || line.size() < blank + 4) return 0;
  long status = 0;
  for (std::size_t i = blank + 1; i < blank + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    status = status * 10 + (line[i] - '0');
  }
  return status;
}

// The state of one exchange, shared with libcurl's callbacks.
struct Transfer {
  explicit Transfer(const HttpRequest& request) : request(request) {}
  // A reference, so the request has to outlive the exchange; http_send blocks until it is over.
  const HttpRequest& request;
  HttpResponse response;
  HttpHead incoming;
  bool final_head = false;
  bool declined = false;
  bool out_of_memory = false;
  bool phase_timed_out = false;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point head_at;
  std::optional<std::string> refusal;

  // libcurl follows a 3xx (other than 304) that names a Location.
  bool will_follow(const HttpHead& head) const {
    // With redirects turned off, a 302 is itself the final response; with them on, a 302 without a
    // Location is too.
    return request.max_redirects > 0 && head.status >= 300 && head.status < 400 &&
           head.status != 304 && head.header("Location") != nullptr;
  }

  // Returns false to stop the exchange before the body.
  bool finish_head() {
    // Interim heads such as 100 and redirects about to be followed are passed over; the next
    // status line starts incoming afresh.
    if (incoming.status < 200 || will_follow(incoming)) return true;
    final_head = true;
    head_at = std::chrono::steady_clock::now();
    response.head = std::move(incoming);
    // Filled in before read_body is asked, so that it can decide by the declared length.
    if (const std::string* length = response.head.header("Content-Length")) {
      response.head.content_length = parse_length(*length);
    }
    if (request.read_body && !request.read_body(response.head)) {
      // The false makes take_header return 0, which libcurl reports as a write error; this flag
      // lets http_send count that as a success.
      declined = true;
      return false;
    }
    return true;
  }

  // Nothing may be thrown through libcurl: a failure inside a callback
  // (memory) stops the exchange with the client's text for it.
  template <class Step>
  static std::size_t guarded(void* user, Step step) {
    auto& transfer = *static_cast<Transfer*>(user);
    try {
      return step(transfer);
    } catch (...) {
      // Set for any exception, including one thrown by the request's own read_body or
      // check_address.
      transfer.out_of_memory = true;
      return 0;
    }
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    return guarded(user, [&](Transfer& transfer) { return transfer.take_header(data, size * count); });
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    return guarded(user, [&](Transfer& transfer) { return transfer.take_body(data, size * count); });
  }

  std::size_t take_header(char* data, std::size_t length) {
    if (final_head) return length;  // trailers
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      incoming = HttpHead{};
      incoming.status = parse_status_line(line);
    } else if (line.empty()) {
      if (!finish_head()) return 0;
    } else if (line.front() == ' ' || line.front() == '\t') {
      // A folded line continues the previous header.
      if (!incoming.headers.empty()) {
        // After "X-A: one", a line made of a tab and "two" turns the value into "one two".
        auto& value = incoming.headers.back().value;
        value += ' ';
        value += trim_blanks(line);
      }
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      incoming.headers.push_back(
          {std::string(line.substr(0, colon)), std::string(trim_blanks(line.substr(colon + 1)))});
    }
    return length;
  }

  std::size_t take_body(char* data, std::size_t length) {
    std::string& body = response.body;
    // Keeps one byte past the limit and then stops. With a limit of 10, 8 bytes held and 5
    // arriving, 13 is over 10, so 10 + 1 - 8 = 3 bytes are added and the body ends at 11. A body
    // of exactly 10 bytes is not over the limit.
    if (const auto& limit = request.body_limit; limit && body.size() + length > *limit) {
      body.append(data, *limit + 1 - body.size());
      response.over_limit = true;
      return 0;
    }
    body.append(data, length);
    return length;
  }

  // Ends the exchange when its current phase has run out of time.
  static int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    // Until the final head is in, the head limit runs from the start and so covers redirects as
    // well; after that the body limit runs from head_at. libcurl calls this about once a second
    // while nothing moves, so a limit can be noticed somewhat late.
    const auto& limit = transfer.final_head ? transfer.request.body_timeout_ms : transfer.request.head_timeout_ms;
    if (!limit) return 0;
    auto since = transfer.final_head ? transfer.head_at : transfer.started;
    if (std::chrono::steady_clock::now() - since < std::chrono::milliseconds(*limit)) return 0;
    transfer.phase_timed_out = true;
    return 1;
  }

  static int on_connected(void* user, char* address, char*, int, int) {
    bool refused = guarded(user, [&](Transfer& transfer) -> std::size_t {
      // Runs for followed redirects too, since libcurl asks before each request it sends. No text
      // means go on; a text is kept for http_send to return as the error.
      transfer.refusal = transfer.request.check_address(address != nullptr ? address : "");
      return transfer.refusal ? 0 : 1;
    }) == 0;
    return refused ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
  }
};

struct EasyHandle {
  CURL* handle = curl_easy_init();
  curl_slist* headers = nullptr;
  // libcurl does not copy the header list, so it has to live until the transfer is over.
  ~EasyHandle() {
    curl_slist_free_all(headers);
    if (handle != nullptr) curl_easy_cleanup(handle);
  }
};

// The absolute address of `reference` read against `base`; empty when it
// cannot be made.
std::string resolve_reference(const std::string& base, const std::string& reference) {
  CURLU* url = curl_url();
  if (url == nullptr) return {};
  std::string resolved;
  char* text = nullptr;
  // Setting a relative reference on a handle that already holds the base resolves it: base path
  // /x/y with ../z gives /z on the same host. The flag lets through a scheme libcurl cannot fetch,
  // so the caller still sees where the Location points.
  if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(url, CURLUPART_URL, reference.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) {
    resolved = text;
    curl_free(text);
  }
  curl_url_cleanup(url);
  return resolved;
}

// Readers and writers take the same exclusive mutex, as the access kind is ignored. Different
// kinds of data do not block each other.
void lock_shared(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<ConnectionPool::Shared*>(user)->locks[data].lock();
}

void unlock_shared(CURL*, curl_lock_data data, void* user) {
  static_cast<ConnectionPool::Shared*>(user)->locks[data].unlock();
}

}  // namespace

// The pointer leads into headers, so it holds only while that vector is left unchanged.
const std::string* HttpHead::header(std::string_view name) const {
  for (const auto& header : headers) {
    if (equal_ignoring_ascii_case(header.name, name)) return &header.value;
  }
  return nullptr;
}

ConnectionPool::ConnectionPool(std::unique_ptr<Shared> shared) : shared_(std::move(shared)) {}

ConnectionPool::~ConnectionPool() {
  // The cleanup can call the lock callbacks, so it has to run here, while shared_ and its mutexes
  // still exist.
  if (shared_ && shared_->handle != nullptr) curl_share_cleanup(shared_->handle);
}

Result<std::shared_ptr<ConnectionPool>> ConnectionPool::create() {
  init_curl_once();
  auto shared = std::make_unique<Shared>();
  shared->handle = curl_share_init();
  if (shared->handle == nullptr) return make_error(curl_share_strerror(CURLSHE_NOMEM));
  for (auto data : {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT}) {
    if (CURLSHcode code = curl_share_setopt(shared->handle, CURLSHOPT_SHARE, data); code != CURLSHE_OK) {
      // Shared does not free its handle by itself, and no ConnectionPool owns it yet.
      curl_share_cleanup(shared->handle);
      return make_error(curl_share_strerror(code));
    }
  }
  curl_share_setopt(shared->handle, CURLSHOPT_LOCKFUNC, lock_shared);
  curl_share_setopt(shared->handle, CURLSHOPT_UNLOCKFUNC, unlock_shared);
  // Moving the unique_ptr below does not move the object, so this pointer stays right for the
  // pool's whole life.
  curl_share_setopt(shared->handle, CURLSHOPT_USERDATA, shared.get());
  return std::shared_ptr<ConnectionPool>(new ConnectionPool(std::move(shared)));
}

std::string too_many_redirects_text() { return curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS); }

bool is_followed_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string url_origin(const std::string& url) {
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return {};
  std::string origin;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  // The three pointers start as null, so the frees below are right whichever step fails. An https
  // address without a port gets :443 and thus equals the same address with :443 written out.
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    origin = std::string(scheme) + "://" + host + ":" + port;
    for (char& c : origin) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(parsed);
  return origin;
}

Result<HttpResponse> http_send(const HttpRequest& request) {
  init_curl_once();
  EasyHandle easy;
  CURL* curl = easy.handle;
  if (curl == nullptr) return make_error(curl_easy_strerror(CURLE_FAILED_INIT));

  Transfer transfer(request);
  for (const auto& header : request.headers) {
    // curl_slist_append copies the text, so the temporary string may go at the end of the
    // statement.
    easy.headers = curl_slist_append(easy.headers, (header.name + ": " + header.value).c_str());
  }
  // No "Expect: 100-continue" round trip before a body.
  easy.headers = curl_slist_append(easy.headers, "Expect:");
  if (easy.headers == nullptr) return make_error(curl_easy_strerror(CURLE_OUT_OF_MEMORY));

  // CURL_BLOB_COPY makes libcurl take its own copy of the roots, which it does not write to; the
  // const_cast only fits the struct's field type.
  curl_blob roots{const_cast<char*>(request.roots.data()), request.roots.size(), CURL_BLOB_COPY};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process when
  // requests run on several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.max_redirects > 0 ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, request.max_redirects);
  // To libcurl a value of 0 means no total limit, not an immediate timeout.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeout_ms);
  // Only the built-in roots: no certificate file or folder of the system.
  curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &roots);
  // Keeps a proxy's CONNECT answer away from on_header, where its 200 would pass for the final
  // head.
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // No proxy from the environment: the program reads no such settings.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, easy.headers);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The explicit size lets the body contain zero bytes. libcurl reads the body in place, so it
    // must not change before curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
  } else if (request.method != "GET") {
    // This changes only the method word; request.body is sent for POST alone.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (request.check_address) {
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &Transfer::on_connected);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &transfer);
  }
  // The caller's request keeps the pool alive until the easy handle is cleaned up at the end of
  // this function, as libcurl requires.
  if (request.pool) curl_easy_setopt(curl, CURLOPT_SHARE, request.pool->shared().handle);
  if (request.head_timeout_ms || request.body_timeout_ms) {
    // libcurl leaves progress calls off by default, and without them on_progress would not run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  }

  CURLcode code = curl_easy_perform(curl);
  // Checked first, because a callback that threw shows up as an ordinary write error or abort.
  if (transfer.out_of_memory) return make_error(curl_easy_strerror(CURLE_OUT_OF_MEMORY));
  // A declined or overlong body was cut off on purpose, so that write error still yields a
  // response.
  bool stopped = code == CURLE_WRITE_ERROR && (transfer.declined || transfer.response.over_limit);
  if (code == CURLE_ABORTED_BY_CALLBACK && transfer.refusal) return make_error(*transfer.refusal);
  if (code == CURLE_ABORTED_BY_CALLBACK && transfer.phase_timed_out) {
    return make_error(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
  }
  if (code != CURLE_OK && !stopped) return make_error(curl_easy_strerror(code));

  HttpResponse response = std::move(transfer.response);
  // No head was taken as final, for example when the status line could not be read, so the status
  // is the one libcurl recorded.
  if (!transfer.final_head) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.head.status);
  }
  response.body_read = !transfer.declined;
  // Depends on the header alone: a 201 with a Location fills redirect_url too, so the status has
  // to be checked as well.
  if (const std::string* location = response.head.header("Location");
      location != nullptr && request.max_redirects == 0) {
    response.redirect_url = resolve_reference(request.url, *location);
  }
  return response;
}

}  // namespace nebri::http
