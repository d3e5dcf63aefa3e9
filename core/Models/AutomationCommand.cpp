/*
 * Parses links of the program's own scheme into AutomationCommand values. parse splits the link
 * into URL components and compares the scheme case-insensitively. It takes the command word from
 * the host or the path and builds a table of query values keyed by lower-cased name. command then
 * maps the word to a case, reading the pause length, the open-house seconds, the guest or the page
 * from that table. Both number readers are strict: they refuse white space and partial reads, and
 * an unreadable value falls back to a default.
 */
#include "Models/AutomationCommand.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <unordered_map>

#include "Foundation/UnicodeText.hpp"
#include "Foundation/UrlComponents.hpp"

namespace grubin {
namespace {

/// Query values by lower-cased name; the first item of a name wins.
using QueryTable = std::unordered_map<std::string, std::string>;

QueryTable queryTable(const std::vector<UrlQueryItem>& items) {
    QueryTable table;
    // An item without a value maps to empty text, so a bare "minutes" fails to read as an integer.
    for (const auto& item : items) table.try_emplace(lowercased(item.name), item.value.value_or(std::string{}));
    return table;
}

// The pointer points into the table and is valid only while the table lives.
const std::string* find(const QueryTable& table, const std::string& key) {
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}

/// The host when there is one, else the path, without its outer slashes and lower-cased.
std::string commandWord(const UrlComponents& components) {
    std::string_view word = components.host ? *components.host : components.path;
    // A path of "/pause/" gives "pause"; an empty or all-slash word gives empty text, which
    // matches no command.
    const auto first = word.find_first_not_of('/');
    if (first == std::string_view::npos) return {};
    word = word.substr(first, word.find_last_not_of('/') - first + 1);
    return lowercased(word);
}

/// An optional sign and ASCII digits, nothing else, within 64 bits.
std::optional<std::int64_t> readInteger(std::string_view text) {
    bool negative = false;
    // A lone "+" or "-" leaves empty text and reads as nothing.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Negative values gather below zero so that the lowest 64-bit value reads too.
        const std::int64_t digit = negative ? -(c - '0') : c - '0';
        // Overflow yields nullopt instead of wrapping, so "9223372036854775808" fails while its
        // negative reads.
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, digit, &value)) {
            return std::nullopt;
        }
    }
    return value;
}

// The six characters the C locale counts as white space.
bool isCWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// strtod in the C locale, which must take the whole text; it would skip leading white space,
/// so that is refused first. Not-a-number does not read.
std::optional<double> readFloatingPoint(const std::string& text) {
    if (text.empty() || isCWhiteSpace(text.front())) return std::nullopt;
    // The C locale fixes '.' as the decimal point whatever the process locale is. The locale is
    // made once, and if making it fails every read fails.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (cLocale == locale_t{}) return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    // An embedded NUL also stops strtod short of the end.
    if (end != text.c_str() + text.size() || std::isnan(value)) return std::nullopt;
    return value;
}

PauseLength pauseLength(const QueryTable& query) {
    if (const std::string* minutes = find(query, "minutes")) {
        // Zero, negative or unreadable minutes are ignored and the until value is tried next;
        // minutes=20000 is capped to 10080.
        if (const auto count = readInteger(*minutes); count && *count > 0) {
            return PauseLength::minutes(std::min(*count, AutomationCommand::longestPauseMinutes));
        }
    }
    // The until value is compared case-insensitively; any other value, or none, pauses
    // indefinitely.
    if (const std::string* until = find(query, "until"); until && lowercased(*until) == "tomorrow") {
        return PauseLength::untilTomorrow();
    }
    return PauseLength::indefinitely();
}

double openHouseSeconds(const QueryTable& query) {
    double seconds = AutomationCommand::defaultOpenHouseSeconds;
    // Unreadable seconds keep the default of 60.
    if (const std::string* text = find(query, "seconds")) seconds = readFloatingPoint(*text).value_or(seconds);
    const auto bounds = AutomationCommand::openHouseSeconds;
    // Seconds of 5 become 10, and "inf", which strtod reads as infinity, becomes 600.
    return std::min(bounds.upperBound, std::max(bounds.lowerBound, seconds));
}

std::optional<AutomationCommand> command(std::string_view word, const QueryTable& query) {
    using Command = AutomationCommand;
    // The word arrives lower-cased, so "PAUSE" and "Pause" both match; several commands accept two
    // words.
    if (word == "pause" || word == "do-not-disturb") return Command{Command::Pause{pauseLength(query)}};
    if (word == "resume") return Command{Command::Resume{}};
    if (word == "toggle-do-not-disturb" || word == "toggle-pause") return Command{Command::ToggleDoNotDisturb{}};
    if (word == "open-house") return Command{Command::OpenHouse{openHouseSeconds(query)}};
    if (word == "end-open-house") return Command{Command::EndOpenHouse{}};
    if (word == "try" || word == "try-out") {
        const std::string* guest = find(query, "guest");
        // Unlike the other commands, a try-out with no guest or an unknown species yields no
        // command at all.
        const auto species = guest ? Command::species(*guest) : std::nullopt;
        if (!species) return std::nullopt;
        return Command{Command::TryOut{*species}};
    }
    if (word == "shoo") return Command{Command::Shoo{}};
    if (word == "spray" || word == "bug-spray") return Command{Command::Exterminate{Extermination::spray}};
    if (word == "fire" || word == "flamethrower") return Command{Command::Exterminate{Extermination::fire}};
    if (word == "gourd") return Command{Command::Gourd{}};
    if (word == "open" || word == "show") {
        const std::string* page = find(query, "page");
        // An empty page counts as no page.
        if (!page || page->empty()) return Command{Command::Show{}};
        return Command{Command::Show{*page}};
    }
    return std::nullopt;
}

} // namespace

std::optional<AutomationCommand> AutomationCommand::parse(std::string_view link) {
    const auto components = UrlComponents::parse(link);
    // The scheme is lower-cased before comparing, so "GRUBIN" is accepted.
    if (!components || lowercased(components->scheme) != scheme) return std::nullopt;
    return command(commandWord(*components), queryTable(components->queryItems));
}

std::optional<InsectSpecies> AutomationCommand::species(std::string_view named) {
    // Keeps only grapheme clusters that start with a letter, so "Stag Beetle" becomes
    // "stagbeetle". That text is compared with each species' lower-cased raw value, and the first
    // match in allCases order wins.
    const std::string lower = lowercased(named);
    std::string letters;
    GraphemeClusters clusters(lower);
    while (const auto cluster = clusters.next()) {
        if (startsWithLetter(*cluster)) letters.append(*cluster);
    }
    if (letters.empty()) return std::nullopt;
    for (InsectSpecies candidate : allCases<InsectSpecies>()) {
        if (lowercased(rawValue(candidate)) == letters) return candidate;
    }
    return std::nullopt;
}

} // namespace grubin
