// Hosts of http and https URLs as the URL Standard parses them: domains
// through IDNA (UTS #46, non-transitional), IPv4 in all its number forms,
// and bracketed IPv6.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace nebri::markdown {

using Ipv4Address = std::uint32_t;
using Ipv6Address = std::array<std::uint16_t, 8>;

struct UrlHost {
  // A lower-case ASCII domain, an IPv4 address or an IPv6 address.
  std::variant<std::string, Ipv4Address, Ipv6Address> value;

  // "example.com", "127.0.0.1", "[::1]"
  std::string serialize() const;
};

// Parses the host text of a URL with a special scheme; nullopt on failure.
std::optional<UrlHost> parse_url_host(std::string_view input);

std::optional<Ipv4Address> parse_ipv4(std::string_view input);
std::optional<Ipv6Address> parse_ipv6(std::string_view input);

}  // namespace nebri::markdown
