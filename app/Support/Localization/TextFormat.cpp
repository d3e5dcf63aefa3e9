/*
 * Reads printf-style formats taken from translations and either lists their placeholders or fills
 * them. parsePlaceholder recognises one placeholder at a '%'. walkFormat runs it across a whole
 * format and reports plain runs, placeholders and unrecognised '%' sequences through three
 * callbacks. scanFormat and formatText are two sets of those callbacks: one collects the findings,
 * the other writes the output. Numbered placeholders name their argument, while unnumbered ones
 * take indices in turn, counted separately from the numbered ones.
 */
#include "Support/Localization/TextFormat.hpp"

#include <optional>

namespace grubin {
namespace {

/// Positions beyond this are not read as positions; no text takes that many arguments.
constexpr std::size_t largestPosition = 99;

struct ParsedPlaceholder {
    std::optional<std::size_t> position; ///< counted from 1, when written
    TextArgumentKind kind;
    std::size_t length; ///< of the whole sequence, '%' included
};

bool isDigit(char character) { return character >= '0' && character <= '9'; }

/// The placeholder that starts at format[start] == '%', or nullopt when there is none.
std::optional<ParsedPlaceholder> parsePlaceholder(std::string_view format, std::size_t start) {
    std::size_t index = start + 1;
    std::optional<std::size_t> position;

    std::size_t digitsEnd = index;
    while (digitsEnd < format.size() && isDigit(format[digitsEnd]) && digitsEnd - index < 3) ++digitsEnd;
    // Digits not followed by '$' are not a position, and reading restarts at the first digit. So
    // "%5d" fails, because '5' is not a conversion.
    if (digitsEnd > index && digitsEnd < format.size() && format[digitsEnd] == '$') {
        std::size_t number = 0;
        for (std::size_t digit = index; digit < digitsEnd; ++digit) number = number * 10 + (format[digit] - '0');
        // "%0$s" and positions above 99 reject the whole sequence instead of reading it as
        // unnumbered.
        if (number == 0 || number > largestPosition) return std::nullopt;
        position = number;
        index = digitsEnd + 1;
    }

    const std::string_view rest = format.substr(std::min(index, format.size()));
    // For "%2$s", index is start + 3, so the length is 4 and covers the whole sequence.
    if (rest.starts_with("s")) return ParsedPlaceholder{position, TextArgumentKind::text, index + 1 - start};
    for (std::string_view length : {"", "l", "ll", "q"}) {
        // The size check makes sure a conversion character follows the modifier. For "%lld", the
        // "" and "l" modifiers meet 'l' and fail, while "ll" meets 'd' and gives length 4.
        if (rest.size() > length.size() && rest.starts_with(length)) {
            const char conversion = rest[length.size()];
            if (conversion == 'd' || conversion == 'i') {
                return ParsedPlaceholder{position, TextArgumentKind::integer, index + length.size() + 1 - start};
            }
        }
    }
    return std::nullopt;
}

/// Walks the format: `literal` gets each run of plain text, `placeholder` each placeholder with
/// its argument index and the text it was written as, `unknown` each '%' that starts nothing.
template <typename Literal, typename PlaceholderFound, typename Unknown>
void walkFormat(std::string_view format, Literal literal, PlaceholderFound placeholder, Unknown unknown) {
    // Counts only unnumbered placeholders, so in "%2$s %s" the plain "%s" still takes argument 0.
    std::size_t nextInTurn = 0;
    std::size_t index = 0;
    while (index < format.size()) {
        const std::size_t percent = format.find('%', index);
        if (percent == std::string_view::npos) {
            literal(format.substr(index));
            return;
        }
        if (percent > index) literal(format.substr(index, percent - index));
        if (format.substr(percent).starts_with("%%")) {
            literal("%");
            index = percent + 2;
            continue;
        }
        const auto parsed = parsePlaceholder(format, percent);
        if (!parsed) {
            // Up to three characters from the '%' are reported, e.g. "%x!" for "%x!y". The '%' is
            // then written as text, and reading resumes just after it.
            unknown(format.substr(percent, std::min<std::size_t>(3, format.size() - percent)));
            literal("%");
            index = percent + 1;
            continue;
        }
        // Written positions start at 1 and argument indices at 0, so "%1$s" shows argument 0.
        const std::size_t argument = parsed->position ? *parsed->position - 1 : nextInTurn++;
        placeholder(Placeholder{argument, parsed->kind}, format.substr(percent, parsed->length));
        index = percent + parsed->length;
    }
}

} // namespace

FormatScan scanFormat(std::string_view format) {
    FormatScan scan;
    walkFormat(
        format, [](std::string_view) {},
        [&](Placeholder placeholder, std::string_view) { scan.placeholders.push_back(placeholder); },
        [&](std::string_view sequence) { scan.unknown.emplace_back(sequence); });
    return scan;
}

std::string formatText(std::string_view format, std::span<const TextArgument> arguments,
                       const std::function<std::string(std::int64_t)>& integerText) {
    std::string result;
    result.reserve(format.size());
    walkFormat(
        format, [&](std::string_view text) { result += text; },
        [&](Placeholder placeholder, std::string_view written) {
            // A placeholder beyond the supplied arguments stays in the output as written.
            if (placeholder.argument >= arguments.size()) {
                result += written;
                return;
            }
            const TextArgument& argument = arguments[placeholder.argument];
            // An integer is written through integerText whatever the placeholder's kind, so "%s"
            // given 5 shows the integer's text.
            if (const auto* integer = std::get_if<std::int64_t>(&argument)) {
                result += integerText(*integer);
            } else if (placeholder.kind == TextArgumentKind::text) {
                result += std::get<std::string>(argument);
            } else {
                // Only an integer placeholder given a text can reach here, and it keeps its
                // written form.
                result += written;
            }
        },
        [](std::string_view) {});
    return result;
}

} // namespace grubin
