#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grubin {

/// One message of a gettext catalogue (.po): its context, its source text and the translations.
/// A text that counts has a plural source text and one translation per plural form of the
/// catalogue's language (msgstr[0], msgstr[1]...); any other message has one translation.
struct CatalogueMessage {
    std::string context;
    std::string id;
    std::optional<std::string> idPlural;
    std::vector<std::string> translations;
    /// The words of its "#," comment: "c-format", "fuzzy"...
    std::vector<std::string> flags;

    bool hasFlag(std::string_view flag) const;
};

/// The messages of a catalogue in the order written, the header (the message of empty source
/// text) among them; obsolete ("#~") messages are left out.
struct Catalogue {
    std::vector<CatalogueMessage> messages;

    /// The value of a header field ("Plural-Forms"); nullopt when the header lacks it.
    std::optional<std::string> headerField(std::string_view name) const;
};

/// Reads a catalogue as gettext writes it: comments, then msgctxt, msgid, msgid_plural and msgstr
/// or msgstr[N], each a quoted string that may go on in quoted lines below. nullopt when the text
/// is not a catalogue.
std::optional<Catalogue> parseCatalogue(std::string_view text);

/// `text` as a quoted string of a catalogue, on one line.
std::string quotedForCatalogue(std::string_view text);

} // namespace grubin
