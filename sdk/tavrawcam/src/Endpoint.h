#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrawcam {

// Where a camera answers: a host name or IPv4 address and a TCP port.
struct Endpoint {
    std::string host;
    int port = 80;
};

// Parses "host" or "host:port". Only letters, digits, '.', '-' and '_' may form the
// host, so the address can never smuggle a path or a second request into a URL.
std::optional<Endpoint> parseEndpoint(std::string_view address);

// Percent-encodes everything but the unreserved characters of a URL.
std::string encodeQueryValue(std::string_view value);

} // namespace tavrawcam
