#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grubin {

/// One item of a URL's query: the text before its first "=" and, when it has one, the text after.
struct UrlQueryItem {
    std::string name;
    std::optional<std::string> value;

    friend bool operator==(const UrlQueryItem&, const UrlQueryItem&) = default;
};

/// The parts of an absolute URL (RFC 3986) with percent escapes decoded and "+" left as it is.
/// User information, port and fragment are checked and then dropped.
struct UrlComponents {
    std::string scheme;
    /// Absent when the URL has no authority or its host is empty.
    std::optional<std::string> host;
    std::string path;
    /// The query split at every "&", in order; none for an absent or empty query.
    std::vector<UrlQueryItem> queryItems;

    /// nullopt unless the text is an absolute URL: a scheme, then only characters RFC 3986
    /// allows where they stand, every "%" starting two hex digits, and every decoded part UTF-8.
    static std::optional<UrlComponents> parse(std::string_view text);
};

} // namespace grubin
