// Which servers a remote image may come from: a document that names an
// ordinary host must not reach this machine or the local network through
// it (by name resolution or a redirect); one that names such a host itself
// may.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "markdown/url_host.h"

namespace nebri::markdown {

inline constexpr const char* kImageAddressNotAllowedText = "Image address is not allowed.";

// Loopback, link-local, private (RFC 1918), unique-local and unspecified
// addresses; an IPv4 address mapped into IPv6 counts as itself.
bool is_local_network_address(const Ipv4Address& address);
bool is_local_network_address(const Ipv6Address& address);

// A host that names such an address, or "localhost" and its subdomains.
bool is_local_network_host(const UrlHost& host);

// The refusal text when a request for an image the document names on
// `named` has connected to `connected` (an address in text form).
std::optional<std::string> check_image_target(const UrlHost& named, std::string_view connected);

}  // namespace nebri::markdown
