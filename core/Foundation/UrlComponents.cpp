/*
 * Parses URL text into a scheme, a decoded host, a decoded path and decoded query items. `parse`
 * peels the text from the outside in (scheme, fragment, query, authority, path), checks each piece
 * against its RFC 3986 character class with `isWellFormed`, and only then percent-decodes. Any
 * failed check or decoding that does not give UTF-8 makes the whole parse nullopt.
 */
#include "Foundation/UrlComponents.hpp"

#include "Foundation/UnicodeText.hpp"

namespace grubin {
namespace {

// Character classes of RFC 3986, ASCII only; every other byte is refused.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a non-hex byte, which `isWellFormed` tests for.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

bool isSubDelimiter(char c) {
    switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=': return true;
    default: return false;
    }
}

bool isSchemeCharacter(char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; }
bool isRegisteredNameCharacter(char c) { return isUnreserved(c) || isSubDelimiter(c); }
bool isUserInfoCharacter(char c) { return isRegisteredNameCharacter(c) || c == ':'; }
bool isPathSegmentCharacter(char c) { return isUserInfoCharacter(c) || c == '@'; }
bool isPathCharacter(char c) { return isPathSegmentCharacter(c) || c == '/'; }
bool isQueryCharacter(char c) { return isPathCharacter(c) || c == '?'; }

/// Whether every byte is allowed or begins a "%" escape of two hex digits.
template <typename Allowed>
bool isWellFormed(std::string_view text, Allowed allowed) {
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '%') {
            // An escape needs three bytes from here, so "%4" at the end or "%G1" fails.
            if (text.size() - index < 3 || hexValue(text[index + 1]) < 0 || hexValue(text[index + 2]) < 0) return false;
            // Jumps over the two hex digits; the loop's increment then moves past them.
            index += 2;
        } else if (!allowed(text[index])) {
            return false;
        }
    }
    return true;
}

/// Decodes the escapes of well-formed text; nullopt when the bytes they give are not UTF-8.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        // The text was checked by `isWellFormed`, so each '%' here heads two hex digits: "%2F"
        // gives 2 × 16 + 15 = 47, a '/'.
        if (text[index] == '%' && text.size() - index >= 3) {
            decoded.push_back(static_cast<char>(hexValue(text[index + 1]) * 16 + hexValue(text[index + 2])));
            index += 2;
        } else {
            decoded.push_back(text[index]);
        }
    }
    // A lone escaped byte such as "%FF" is not UTF-8.
    if (!isValidUtf8(decoded)) return std::nullopt;
    return decoded;
}

bool isScheme(std::string_view text) {
    if (text.empty() || !isAlpha(text.front())) return false;
    for (char c : text) {
        if (!isSchemeCharacter(c)) return false;
    }
    return true;
}

bool isPort(std::string_view text) {
    for (char c : text) {
        if (!isDigit(c)) return false;
    }
    return true;
}

/// The host of an authority (user information and port checked and removed), still encoded.
std::optional<std::string_view> hostOfAuthority(std::string_view authority) {
    // The last '@' ends the user information; '@' is not a user-information character, so an
    // earlier unescaped one makes the check fail.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        if (!isWellFormed(authority.substr(0, at), isUserInfoCharacter)) return std::nullopt;
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        // An IP literal: whatever stands between the brackets, then nothing or a port.
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // The host keeps its brackets: "[::1]:8080" gives host "[::1]" and port ":8080".
        host = authority.substr(0, close + 1);
        port = authority.substr(close + 1);
        if (!port.empty() && port.front() != ':') return std::nullopt;
        for (char c : host.substr(1, host.size() - 2)) {
            if (!isUserInfoCharacter(c)) return std::nullopt;
        }
    } else {
        // A second ':' ends up in the port and fails `isPort`.
        if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon);
        }
        if (!isWellFormed(host, isRegisteredNameCharacter)) return std::nullopt;
    }
    // The port keeps its leading ':'; a bare "host:" leaves an empty port, which passes.
    if (!port.empty() && !isPort(port.substr(1))) return std::nullopt;
    return host;
}

std::optional<std::vector<UrlQueryItem>> decodedQueryItems(std::string_view query) {
    std::vector<UrlQueryItem> items;
    // An empty query gives no items rather than one item with an empty name.
    if (query.empty()) return items;
    while (true) {
        const auto ampersand = query.find('&');
        const std::string_view item = query.substr(0, ampersand);
        // Only the first '=' splits, so "a=b=c" gives value "b=c"; without '=' the value stays
        // nullopt, which tells "a" apart from "a=".
        const auto equals = item.find('=');
        auto name = percentDecoded(item.substr(0, equals));
        if (!name) return std::nullopt;
        std::optional<std::string> value;
        if (equals != std::string_view::npos) {
            value = percentDecoded(item.substr(equals + 1));
            if (!value) return std::nullopt;
        }
        items.push_back({std::move(*name), std::move(value)});
        // A trailing '&' still yields one last item with an empty name.
        if (ampersand == std::string_view::npos) return items;
        query.remove_prefix(ampersand + 1);
    }
}

} // namespace

std::optional<UrlComponents> UrlComponents::parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || !isScheme(text.substr(0, colon))) return std::nullopt;
    std::string_view rest = text.substr(colon + 1);

    // The fragment is cut first, so a '?' inside it stays with it; it is checked and then dropped.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        if (!isWellFormed(rest.substr(hash + 1), isQueryCharacter)) return std::nullopt;
        rest = rest.substr(0, hash);
    }
    std::string_view query;
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        query = rest.substr(question + 1);
        if (!isWellFormed(query, isQueryCharacter)) return std::nullopt;
        rest = rest.substr(0, question);
    }
    std::optional<std::string_view> host;
    // Only a "//" brings an authority, so "mailto:x@y" has no host and "x@y" is its path.
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        host = hostOfAuthority(rest.substr(0, slash));
        if (!host) return std::nullopt;
        // The path keeps its leading '/'.
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    if (!isWellFormed(rest, isPathCharacter)) return std::nullopt;

    UrlComponents components;
    // The scheme is stored as written, its case unchanged.
    components.scheme = std::string(text.substr(0, colon));
    if (host && !host->empty()) {
        components.host = percentDecoded(*host);
        if (!components.host) return std::nullopt;
    }
    auto path = percentDecoded(rest);
    auto items = decodedQueryItems(query);
    if (!path || !items) return std::nullopt;
    components.path = std::move(*path);
    components.queryItems = std::move(*items);
    return components;
}

} // namespace grubin
