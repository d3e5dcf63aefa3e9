#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace grubin {

/// The two kinds of value a localised text takes.
enum class TextArgumentKind { text, integer };

/// One value for a localised text: a text, or an integer that is written for the interface locale.
using TextArgument = std::variant<std::string, std::int64_t>;

/// A placeholder of a format: which argument it shows (counted from 0) and of which kind.
struct Placeholder {
    std::size_t argument = 0;
    TextArgumentKind kind = TextArgumentKind::text;

    friend bool operator==(const Placeholder&, const Placeholder&) = default;
};

/// What a format holds: its placeholders in the order they appear, and each '%' sequence that is
/// neither a placeholder nor "%%".
struct FormatScan {
    std::vector<Placeholder> placeholders;
    std::vector<std::string> unknown;
};

/// The formats of the catalogues come from translators, so they are read as outside input.
/// Understood: "%s" (a text), "%d", "%i", "%ld", "%lld", "%qd" and their "i" forms (an integer),
/// each optionally positional ("%2$s", "%1$lld"), and "%%". Placeholders without a position take
/// the arguments in turn.
FormatScan scanFormat(std::string_view format);

/// The format with its placeholders filled. A text placeholder given an integer shows the integer;
/// an integer placeholder given a text, a placeholder without its argument and any unknown '%'
/// sequence stay as written. `integerText` writes an integer.
std::string formatText(std::string_view format, std::span<const TextArgument> arguments,
                       const std::function<std::string(std::int64_t)>& integerText);

} // namespace grubin
