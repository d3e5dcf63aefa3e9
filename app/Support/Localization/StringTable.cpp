/*
 * Builds the lookup table of one language's translated texts from the catalogues compiled into the
 * program. forLanguage uses parsedTable to find the catalogue whose name matches the language.
 * parse then keeps each translated, non-fuzzy message under its context, and gives a plural
 * message one key per plural form. English, and after it an empty table, serve when a language
 * yields nothing. text and keys read the resulting sorted map.
 */
#include "Support/Localization/StringTable.hpp"

#include <algorithm>

#include "Support/Localization/Catalogue.hpp"
#include "Support/Localization/CatalogueLanguage.hpp"
#include "Support/Localization/PluralForms.hpp"

namespace grubin {
namespace {

// Returns nullopt both when no catalogue carries the language's name and when the first one that
// does fails to parse.
std::optional<StringTable> parsedTable(AppLanguage language, std::span<const EmbeddedCatalogue> catalogues) {
    for (const EmbeddedCatalogue& catalogue : catalogues) {
        if (catalogue.name == catalogueName(language)) return StringTable::parse(catalogue.text, language);
    }
    return std::nullopt;
}

} // namespace

std::optional<StringTable> StringTable::parse(std::string_view catalogue, AppLanguage language) {
    const std::optional<Catalogue> read = parseCatalogue(catalogue);
    if (!read) return std::nullopt;
    const std::span<const std::string_view> forms = cataloguePluralForms(language);
    StringTable table;
    for (const CatalogueMessage& message : read->messages) {
        // Messages without a context have no key to live under, so they are skipped.
        if (message.context.empty() || message.hasFlag("fuzzy")) continue;
        if (!message.idPlural) {
            // A singular message's text is its first translation, and an empty one counts as
            // untranslated.
            const std::string& translation = message.translations.front();
            if (!translation.empty()) table.texts_.emplace(message.context, translation);
            continue;
        }
        // Translations beyond the language's form count are dropped: with forms {"one", "other"}
        // and three translations, only the first two are kept.
        const std::size_t count = std::min(forms.size(), message.translations.size());
        for (std::size_t index = 0; index < count; ++index) {
            if (message.translations[index].empty()) continue;
            // emplace keeps the first text for a key, so a repeated context never overwrites an
            // earlier one.
            table.texts_.emplace(pluralFormKey(message.context, forms[index]), message.translations[index]);
        }
    }
    return table;
}

StringTable StringTable::forLanguage(AppLanguage language, std::span<const EmbeddedCatalogue> catalogues) {
    if (auto table = parsedTable(language, catalogues)) return std::move(*table);
    if (auto english = parsedTable(AppLanguage::english, catalogues)) return std::move(*english);
    return StringTable();
}

// The transparent comparator lets find take the string_view without building a std::string. The
// pointer stays valid while the table is alive and unchanged.
const std::string* StringTable::text(std::string_view key) const {
    const auto found = texts_.find(key);
    return found == texts_.end() ? nullptr : &found->second;
}

std::vector<std::string> StringTable::keys() const {
    std::vector<std::string> keys;
    keys.reserve(texts_.size());
    // Keys come out in the map's sorted order, not catalogue order.
    for (const auto& entry : texts_) keys.push_back(entry.first);
    return keys;
}

} // namespace grubin
