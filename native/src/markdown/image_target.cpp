/*
 * Decides whether an image request may connect to a given address. A document that names a local
 * host itself may reach any address, while any other host may only lead to addresses outside the
 * local ranges. The test uses the address actually connected to, so a public name that resolves to
 * a private address is refused.
 */
#include "markdown/image_target.h"

namespace nebri::markdown {
namespace {

bool in_prefix(Ipv4Address address, Ipv4Address network, int bits) {
  return bits == 0 || (address >> (32 - bits)) == (network >> (32 - bits));
}

constexpr Ipv4Address v4(unsigned a, unsigned b, unsigned c, unsigned d) { return (a << 24) | (b << 16) | (c << 8) | d; }

}  // namespace

bool is_local_network_address(const Ipv4Address& address) {
  return in_prefix(address, v4(0, 0, 0, 0), 8) ||      // this host
         in_prefix(address, v4(127, 0, 0, 0), 8) ||    // loopback
         in_prefix(address, v4(10, 0, 0, 0), 8) ||     // private
         in_prefix(address, v4(172, 16, 0, 0), 12) ||  // private
         in_prefix(address, v4(192, 168, 0, 0), 16) || // private
         in_prefix(address, v4(169, 254, 0, 0), 16);   // link-local
}

bool is_local_network_address(const Ipv6Address& address) {
  bool upper_zero = true;
  for (int i = 0; i < 5; ++i) upper_zero = upper_zero && address[i] == 0;
  if (upper_zero && address[5] == 0xFFFF) {  // ::ffff:a.b.c.d
    return is_local_network_address(static_cast<Ipv4Address>((address[6] << 16) | address[7]));
  }
  if (upper_zero && address[5] == 0 && address[6] == 0 && address[7] <= 1) return true;  // :: and ::1
  if ((address[0] & 0xFFC0) == 0xFE80) return true;  // link-local fe80::/10
  return (address[0] & 0xFE00) == 0xFC00;            // unique-local fc00::/7
}

bool is_local_network_host(const UrlHost& host) {
  if (const auto* address = std::get_if<Ipv4Address>(&host.value)) return is_local_network_address(*address);
  if (const auto* address = std::get_if<Ipv6Address>(&host.value)) return is_local_network_address(*address);
  const auto& domain = std::get<std::string>(host.value);
  std::string_view name = domain;
  if (name.ends_with('.')) name.remove_suffix(1);
  // The leading dot keeps a name such as "notlocalhost" from matching.
  return name == "localhost" || name.ends_with(".localhost");
}

// No value means the connection is allowed. Text that is empty or does not parse as an address
// falls through to the refusal.
std::optional<std::string> check_image_target(const UrlHost& named, std::string_view connected) {
  if (is_local_network_host(named)) return std::nullopt;
  if (auto address = parse_ipv6(connected)) {
    if (!is_local_network_address(*address)) return std::nullopt;
  } else if (connected.find(':') == std::string_view::npos && !connected.empty()) {
    auto v4_address = parse_ipv4(connected);
    if (v4_address && !is_local_network_address(*v4_address)) return std::nullopt;
  }
  return std::string(kImageAddressNotAllowedText);
}

}  // namespace nebri::markdown
