/*
 * Works out the user's language preferences and region from locale environment variables, read
 * through a lookup function so callers can supply any environment. systemLanguageList prefers
 * LANGUAGE's colon-separated list and otherwise uses the first non-empty of LC_ALL, LC_MESSAGES
 * and LANG. firstSupportedLanguage cuts each entry down to its language identifier and asks
 * matchingLanguage for a match. userRegion reads the same locale variable and picks a region code
 * out of its parts.
 */
#include "Support/Localization/SystemLanguages.hpp"

#include <algorithm>
#include <cstdlib>

namespace grubin {
namespace {

/// The locale categories in the order in which they override one another.
constexpr const char* localeVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

/// An unset variable and one set to nothing mean the same to the C library.
std::optional<std::string> nonEmpty(const EnvironmentLookup& environment, const char* name) {
    auto value = environment(name);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

std::optional<std::string> userLocaleName(const EnvironmentLookup& environment) {
    for (const char* variable : localeVariables) {
        // The first non-empty variable wins even when it is "C"; later variables are not
        // consulted.
        if (auto value = nonEmpty(environment, variable)) return value;
    }
    return std::nullopt;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        // A missing separator (npos) is clamped to the end, so the last part runs to the end of
        // the text.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        // Empty parts from doubled, leading or trailing separators are skipped: "de::en:" gives
        // {"de", "en"}.
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        // After the last part, start reaches size() + 1 and the loop ends. The <= lets a part that
        // ends exactly at the text's end still be read.
        start = end + 1;
    }
    return parts;
}

bool isRegionCode(std::string_view part) {
    // A region is two ASCII letters or three digits, so a four-letter script such as "Hant" never
    // matches.
    const bool letters = part.size() == 2 && std::all_of(part.begin(), part.end(), [](char character) {
        return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
    });
    const bool digits = part.size() == 3 && std::all_of(part.begin(), part.end(), [](char character) {
        return character >= '0' && character <= '9';
    });
    return letters || digits;
}

std::string uppercasedAscii(std::string text) {
    for (char& character : text) {
        // Only ASCII letters change; any other byte is kept as it is.
        if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
    }
    return text;
}

} // namespace

EnvironmentLookup processEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        // The value is copied at once because getenv's storage may be overwritten by later
        // environment calls.
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

std::vector<std::string> systemLanguageList(const EnvironmentLookup& environment) {
    if (auto languages = nonEmpty(environment, "LANGUAGE")) {
        std::vector<std::string> list = split(*languages, ':');
        // A LANGUAGE made only of colons yields no entries and falls through to the locale
        // variables.
        if (!list.empty()) return list;
    }
    if (auto locale = userLocaleName(environment)) return {*locale};
    return {};
}

std::optional<std::string> posixLanguageIdentifier(std::string_view localeName) {
    // Everything from the first '.' or '@' is cut: "sr_RS.UTF-8@latin" gives "sr_RS".
    const std::size_t end = std::min(localeName.find_first_of(".@"), localeName.size());
    const std::string_view identifier = localeName.substr(0, end);
    if (identifier.empty() || identifier == "C" || identifier == "POSIX") return std::nullopt;
    return std::string(identifier);
}

std::optional<AppLanguage> firstSupportedLanguage(std::span<const std::string> list) {
    for (const std::string& entry : list) {
        const auto identifier = posixLanguageIdentifier(entry);
        if (!identifier) continue;
        // Entries naming no language, such as "C", are passed over rather than ending the search.
        if (auto language = matchingLanguage(*identifier)) return language;
    }
    return std::nullopt;
}

std::optional<std::string> userRegion(const EnvironmentLookup& environment) {
    const auto locale = userLocaleName(environment);
    if (!locale) return std::nullopt;
    const auto identifier = posixLanguageIdentifier(*locale);
    if (!identifier) return std::nullopt;
    std::string separated = *identifier;
    // Hyphens become underscores, so "zh-Hant-TW" splits the same way as "zh_Hant_TW".
    std::replace(separated.begin(), separated.end(), '-', '_');
    const std::vector<std::string> parts = split(separated, '_');
    // The first part is the language; a script ("Hant") may stand before the region.
    for (std::size_t index = 1; index < parts.size(); ++index) {
        // For "zh_Hant_TW.UTF-8" the parts are {"zh", "Hant", "TW"}; "Hant" fails isRegionCode,
        // and "TW" is returned.
        if (isRegionCode(parts[index])) return uppercasedAscii(parts[index]);
    }
    return std::nullopt;
}

} // namespace grubin
