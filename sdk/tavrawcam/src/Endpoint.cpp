/*
 * Validates camera addresses and escapes query values by admitting a small set of characters and
 * refusing or encoding the rest.
 */
#include "Endpoint.h"

#include <cctype>

namespace tavrawcam {

namespace {

bool isHostChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

std::optional<int> parsePort(std::string_view text)
{
    // Five digits at most keep the value below 100000, so the int cannot overflow before the range
    // check.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

std::optional<Endpoint> parseEndpoint(std::string_view address)
{
    Endpoint endpoint;
    // The first colon splits the address: "cam:8080" gives port 8080, "cam" keeps the default 80,
    // and "cam:" or "cam:80:1" is refused by parsePort().
    const auto colon = address.find(':');
    std::string_view host = address.substr(0, colon);
    if (colon != std::string_view::npos) {
        const auto port = parsePort(address.substr(colon + 1));
        if (!port)
            return std::nullopt;
        endpoint.port = *port;
    }
    if (host.empty() || host.size() > 253)
        return std::nullopt;
    for (char c : host) {
        if (!isHostChar(c))
            return std::nullopt;
    }
    endpoint.host = std::string(host);
    return endpoint;
}

std::string encodeQueryValue(std::string_view value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            // The high four bits come first: '/' is 0x2F and becomes "%2F".
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

} // namespace tavrawcam
