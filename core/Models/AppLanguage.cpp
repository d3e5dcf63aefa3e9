/*
 * Maps a language or locale identifier onto a supported language by splitting it into lower-cased
 * parts and judging mainly the first part.
 */
#include "Models/AppLanguage.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "Foundation/UnicodeText.hpp"

namespace grubin {
namespace {

// Both '_' and '-' split, and empty parts from doubled or edge separators are dropped, so "zh_TW"
// gives {"zh", "tw"}. The `<=` bound lets the last part be taken when find returns npos.
std::vector<std::string> identifierParts(std::string_view identifier) {
    std::string text = lowercased(identifier);
    std::replace(text.begin(), text.end(), '_', '-');
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('-', start), text.size());
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

std::optional<AppLanguage> matchingLanguage(std::string_view identifier) {
    const std::vector<std::string> parts = identifierParts(identifier);
    if (parts.empty()) return std::nullopt;

    const std::string& language = parts.front();
    if (language == "zh") {
        // A traditional script or a region that writes it wins, wherever it stands.
        for (const char* marker : {"hant", "tw", "hk", "mo"}) {
            if (std::find(parts.begin(), parts.end(), marker) != parts.end()) return AppLanguage::traditionalChinese;
        }
        return AppLanguage::simplifiedChinese;
    }
    // Every Portuguese identifier, "pt-PT" included, maps to portuguese.
    if (language == "pt") return AppLanguage::portuguese;
    // The first part must equal a raw value such as "en". `system` is never in spokenLanguages, so
    // "system" matches nothing.
    for (AppLanguage spoken : spokenLanguages()) {
        if (rawValue(spoken) == language) return spoken;
    }
    return std::nullopt;
}

} // namespace grubin
