/*
 * Cuts an http or https address apart from the front of one working string: scheme, host, port,
 * and what remains is the path. Each step relies on the one before having removed its piece, and a
 * piece that doesn't fit ends the parse with no result. The percent encoder stands apart from the
 * parser.
 */
#include "engine/net/url.h"

#include <cctype>
#include <cstdio>

namespace eng {

std::optional<UrlParts> parse_url(const std::string& url) {
    UrlParts out;
    std::string rest = url;
    auto starts = [&](const char* p) { return rest.rfind(p, 0) == 0; };
    if (starts("https://")) {
        out.scheme = "https";
        rest = rest.substr(8);
    } else if (starts("http://")) {
        out.scheme = "http";
        rest = rest.substr(7);
    } else if (rest.find("://") != std::string::npos) {
        return std::nullopt;
    } else {
        out.scheme = "http";
    }
    size_t host_end;
    if (!rest.empty() && rest[0] == '[') {
        host_end = rest.find(']');
        if (host_end == std::string::npos) return std::nullopt;
        // Steps past the bracket, so the colons inside the literal aren't taken for the port
        // separator: "[::1]:8080" gives host "[::1]" and leaves ":8080".
        ++host_end;
    } else {
        host_end = rest.find_first_of(":/");
        if (host_end == std::string::npos) host_end = rest.size();
    }
    out.host = rest.substr(0, host_end);
    if (out.host.empty() || out.host == "[]") return std::nullopt;
    for (unsigned char c : out.host)
        if (c < 0x21 || c == 0x7f || c == '@' || c == '?' || c == '#') return std::nullopt;
    rest = rest.substr(host_end);
    out.port = out.scheme == "http" ? 80 : 443;
    if (!rest.empty() && rest[0] == ':') {
        size_t digits_end = 1;
        while (digits_end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits_end]))) ++digits_end;
        // digits_end counts the colon too, so ":65535" gives 6 and passes. With at most five
        // digits, stoi can't overflow.
        if (digits_end == 1 || digits_end > 6) return std::nullopt;
        int port = std::stoi(rest.substr(1, digits_end - 1));
        if (port <= 0 || port > 65535) return std::nullopt;
        out.port = port;
        rest = rest.substr(digits_end);
    }
    if (!rest.empty() && rest[0] != '/') return std::nullopt;
    out.path = rest;
    return out;
}

std::string percent_encode(const std::string& text) {
    std::string out;
    // Unsigned bytes keep isalnum defined and the hex at two digits from 0x80 up.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace eng
