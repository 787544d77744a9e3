#pragma once
// Small address helpers: splitting an http(s) address into its parts, and percent-encoding
// text for a query (mail bodies).

#include <optional>
#include <string>

namespace eng {

struct UrlParts {
    std::string scheme;  // "http" or "https"
    std::string host;    // an IPv6 literal keeps its brackets
    int port = 0;
    std::string path;    // empty, or from the first "/" on
};

// An optional "http://" or "https://" (none counts as http), the host (a bracketed IPv6
// literal, or everything up to the first ":" or "/"), an optional ":" and port digits, and
// the path. The port defaults to 80 for http and 443 for https. Nothing for anything else.
std::optional<UrlParts> parse_url(const std::string& url);

// UTF-8 bytes as %XX, keeping only letters, digits, "-", "_", "." and "~".
std::string percent_encode(const std::string& text);

}  // namespace eng
