/*
 * Writes the gettext template and English's own catalogue as text, from the list of text keys and
 * English's string table. Both go through catalogue(), which copies a fixed header and appends one
 * message per key. message() gets English's texts through englishTexts(), takes its flags line
 * from flagsLine(), and writes msgctxt, msgid and msgstr, or the plural pair for a text that
 * counts. The two outputs differ only in their header and in whether the translations are filled
 * in.
 */
#include "Support/Localization/CatalogueTemplate.hpp"

#include <optional>
#include <string_view>

#include "Support/Localization/Catalogue.hpp"
#include "Support/Localization/PluralForms.hpp"

namespace grubin {
namespace {

// The header is marked fuzzy and leaves Language and Plural-Forms unfilled, as in a gettext
// template.
constexpr std::string_view templateHeader =
    R"(# The texts Grubin draws, for translators. Made by scripts/update-translations.sh from the keys
# the program looks up and English's texts in en.po: change those, not this file.
#, fuzzy
msgid ""
msgstr ""
"Project-Id-Version: Grubin\n"
"Language: \n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\n"
)";

// nplurals=2 with plural=(n != 1) numbers English's forms as one then other, the order in which
// message() writes msgstr[0] and msgstr[1].
constexpr std::string_view englishHeader =
    R"(# Grubin's English texts, the source texts of every other catalogue. Write a text in its msgstr;
# scripts/update-translations.sh copies it into msgid and into grubin.pot.
msgid ""
msgstr ""
"Project-Id-Version: Grubin\n"
"Language-Team: English\n"
"Language: en\n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"
)";

/// English's texts of one key: its own, and for a text that counts the form for one as well.
struct EnglishTexts {
    // Both point into `english` and are only valid while that table lives; null when English has
    // no text under the key.
    const std::string* own = nullptr;
    const std::string* one = nullptr;
};

EnglishTexts englishTexts(const L10n::TextKey& key, const StringTable& english) {
    EnglishTexts texts{english.text(key.key)};
    // The "one" form lives under the key plus ".one" (pluralFormKey); for a key that does not
    // count, `one` stays null.
    if (key.isCounted) texts.one = english.text(pluralFormKey(key.key, "one"));
    return texts;
}

std::string_view flagsLine(const L10n::TextKey& key, const EnglishTexts& texts) {
    // A key with values is always c-format, even when its English text holds no '%'.
    if (!key.arguments.empty()) return "#, c-format\n";
    // Without values a '%' is the character itself, which gettext must not read as a format.
    const auto hasPercent = [](const std::string* text) { return text && text->find('%') != std::string::npos; };
    // For example, a key without values whose English text is "100%" is written with "#,
    // no-c-format".
    if (hasPercent(texts.own) || hasPercent(texts.one)) return "#, no-c-format\n";
    return "";
}

/// One message; `translated` puts the source texts into the translations too.
std::string message(const L10n::TextKey& key, const StringTable& english, bool translated) {
    const EnglishTexts texts = englishTexts(key, english);
    // A missing English text gives the key as source text. A missing "one" form repeats `own`, so
    // msgid and msgid_plural are then the same.
    const std::string own = texts.own ? *texts.own : key.key;
    const std::string one = texts.one ? *texts.one : own;
    const auto translation = [&](const std::string& source) {
        // Translations stay empty unless `translated` is set and English has the key's own text. A
        // counted key with only a ".one" text stays wholly untranslated.
        return quotedForCatalogue(translated && texts.own ? source : std::string());
    };

    // The leading newline puts a blank line between this message and the header or the message
    // before it.
    std::string written = "\n";
    written += flagsLine(key, texts);
    written += "msgctxt " + quotedForCatalogue(key.key) + '\n';
    if (!key.isCounted) {
        written += "msgid " + quotedForCatalogue(own) + '\n';
        written += "msgstr " + translation(own) + '\n';
        return written;
    }
    // msgid carries the "one" form and msgid_plural the "other" form, and msgstr[0] and msgstr[1]
    // follow in the same order.
    written += "msgid " + quotedForCatalogue(one) + '\n';
    written += "msgid_plural " + quotedForCatalogue(own) + '\n';
    written += "msgstr[0] " + translation(one) + '\n';
    written += "msgstr[1] " + translation(own) + '\n';
    return written;
}

std::string catalogue(std::string_view header, std::span<const L10n::TextKey> keys, const StringTable& english,
                      bool translated) {
    std::string written(header);
    // Messages keep the order of `keys`; a key given twice is written twice.
    for (const L10n::TextKey& key : keys) written += message(key, english, translated);
    return written;
}

} // namespace

std::string catalogueTemplate(std::span<const L10n::TextKey> keys, const StringTable& english) {
    return catalogue(templateHeader, keys, english, false);
}

std::string englishCatalogue(std::span<const L10n::TextKey> keys, const StringTable& english) {
    return catalogue(englishHeader, keys, english, true);
}

} // namespace grubin
