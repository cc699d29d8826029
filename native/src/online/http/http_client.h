// Blocking HTTP(S) requests on libcurl: one easy handle per request, a total
// time limit, http and https only, servers verified against the roots that
// are built into the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"
#include "online/http/root_certificates.h"

namespace nebri::http {

struct HttpHeader {
  std::string name;
  std::string value;
};

// Status line and headers of the final response (the one no redirect was
// followed from).
struct HttpHead {
  long status = 0;
  // The declared Content-Length, when the response has a valid one.
  std::optional<std::uint64_t> content_length;
  // As received, in order, without the line break.
  std::vector<HttpHeader> headers;

  // The value of the first header of that name (ASCII case ignored).
  const std::string* header(std::string_view name) const;
};

// Connections, TLS sessions and name lookups kept for several requests that
// may run on different threads at once.
class ConnectionPool {
 public:
  // Fails with the client's error text when libcurl cannot make one.
  static Result<std::shared_ptr<ConnectionPool>> create();
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  struct Shared;
  Shared& shared() const { return *shared_; }

 private:
  explicit ConnectionPool(std::unique_ptr<Shared> shared);
  std::unique_ptr<Shared> shared_;
};

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  // Sent in this order after the Host line. Accept and User-Agent are sent
  // only when listed here.
  std::vector<HttpHeader> headers;
  // The bytes of a POST body, sent exactly as given.
  std::string body;
  // Total time for the whole exchange, redirects and body included.
  long timeout_ms = 30000;
  // Optional limits per phase: until the final head has arrived, and from
  // then for the body. A miss ends the exchange like the total limit.
  std::optional<long> head_timeout_ms;
  std::optional<long> body_timeout_ms;
  // Redirects followed (http and https only); 0 answers a redirect as it is.
  long max_redirects = 10;
  // Reading stops once limit + 1 bytes of the body have arrived.
  std::optional<std::size_t> body_limit;
  // Asked once the final head is in; false leaves the body unread (the
  // exchange then ends at once, as a success). Both callbacks run inside
  // libcurl and must not throw.
  std::function<bool(const HttpHead&)> read_body;
  // Asked with the connected server's address (text form) before the
  // request is sent; an error text given back ends the exchange with it.
  std::function<std::optional<std::string>(const std::string& address)> check_address;
  // PEM roots the server must chain to.
  std::string_view roots = root_certificates();
  // Optional: reuse connections across requests.
  std::shared_ptr<ConnectionPool> pool;
};

struct HttpResponse {
  HttpHead head;
  std::string body;
  bool body_read = false;   // false when `read_body` declined the body
  bool over_limit = false;  // more than `body_limit` bytes arrived
  // With redirects not followed: the absolute address the final response's
  // Location names.
  std::string redirect_url;
};

// Sends one request and waits for its answer. A failure to send or receive
// (connection, TLS, time limit, too many redirects) is the client's error
// text ("Timeout was reached"); a status of any kind is a response.
Result<HttpResponse> http_send(const HttpRequest& request);

// The client's error text for too many redirects.
std::string too_many_redirects_text();

// The statuses whose Location a client follows: 301, 302, 303, 307, 308.
bool is_followed_redirect(long status);

// "scheme://host:port" of an absolute http(s) address, lower-cased, the
// scheme's default port filled in; empty when the address cannot be read.
// Two addresses are of one origin when these are equal and not empty.
std::string url_origin(const std::string& url);

}  // namespace nebri::http
