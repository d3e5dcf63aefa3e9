#pragma once

#include <compare>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace grubin {

/// Walks the extended grapheme clusters (user-perceived characters) of UTF-8 text. Ill-formed
/// bytes read as U+FFFD, so any text splits into non-empty clusters that join back into it.
class GraphemeClusters {
public:
    /// ICU reads at most `windowBytes` at a time; longer texts are walked window by window.
    static constexpr std::size_t defaultWindowBytes = std::size_t{1} << 30;

    explicit GraphemeClusters(std::string_view utf8, std::size_t windowBytes = defaultWindowBytes);
    ~GraphemeClusters();
    GraphemeClusters(const GraphemeClusters&) = delete;
    GraphemeClusters& operator=(const GraphemeClusters&) = delete;

    /// The next cluster, a view into the text; nullopt after the last one.
    std::optional<std::string_view> next();

private:
    struct Walker;
    std::unique_ptr<Walker> walker_;
};

/// The text up to the end of its first `count` clusters; the whole text when it has no more.
std::string_view leadingGraphemeClusters(std::string_view utf8, std::size_t count);

/// Whether the cluster's first scalar has the Alphabetic property.
bool startsWithLetter(std::string_view cluster);

/// The digit value 0 to 9 of a cluster made of exactly one scalar of general category Nd
/// (a decimal digit of any script); nullopt for every other cluster.
std::optional<int> decimalDigitValue(std::string_view cluster);

/// Full lower-casing in the root locale, whatever the process locale (U+212A KELVIN SIGN gives
/// "k"). Ill-formed bytes pass through unchanged.
std::string lowercased(std::string_view utf8);

/// Orders two UTF-8 texts by their Unicode scalar values after canonical composition (NFC),
/// case-sensitively. Ill-formed bytes compare as U+FFFD.
std::weak_ordering compareCanonically(std::string_view lhs, std::string_view rhs);

/// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

} // namespace grubin
