/*
 * Holds every embedded catalogue against the keys the program looks up. expectedKeys adds, for
 * each counted text, one key per plural form the language names. Each key is mapped to the kinds
 * of values its accessor hands over and to the English key its placeholders are compared with.
 * EnglishTakesExactlyTheValuesOfEachAccessor ties the English placeholders to those kinds.
 * MatchEnglish then runs once per spoken language against English.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "Support/AppLanguagePrinting.hpp"
#include "Support/Localization/CatalogueLanguage.hpp"
#include "Support/Localization/InterfaceLocale.hpp"
#include "Support/Localization/PluralForms.hpp"
#include "Support/Localization/StringTable.hpp"
#include "Support/Localization/TextKeys.hpp"

namespace grubin {
namespace {

// The check every string table has to pass: the keys the program looks up, each text in use,
// every form its language's plural rules ask of a text that counts, and in every formatted text
// the placeholders of the English one, whose own are the values its accessor hands over. Each
// failure names the language and the key.

std::optional<StringTable> compiledTable(AppLanguage language) {
    // The result is empty when no catalogue has the language's name and also when the catalogue
    // fails to parse. MatchEnglish reports both cases with the same message.
    for (const EmbeddedCatalogue& catalogue : embeddedCatalogues()) {
        if (catalogue.name == catalogueName(language)) return StringTable::parse(catalogue.text, language);
    }
    return std::nullopt;
}

std::string describe(const std::vector<Placeholder>& placeholders) {
    std::ostringstream text;
    for (const Placeholder& placeholder : placeholders) {
        // Argument indices are printed 1-based, matching the "%1$" style of the catalogues.
        text << " " << placeholder.argument + 1 << (placeholder.kind == TextArgumentKind::text ? ":text" : ":integer");
    }
    return placeholders.empty() ? " none" : text.str();
}

std::vector<Placeholder> sorted(std::vector<Placeholder> placeholders) {
    // Sorting by argument, then kind, makes the comparison ignore placeholder order, so a
    // translation may place the values in any order.
    std::sort(placeholders.begin(), placeholders.end(), [](const Placeholder& lhs, const Placeholder& rhs) {
        return std::pair(lhs.argument, lhs.kind) < std::pair(rhs.argument, rhs.kind);
    });
    return placeholders;
}

struct ExpectedText {
    std::vector<TextArgumentKind> arguments;
    /// The key whose English text the placeholders are held against: for a plural form, its text's.
    std::string englishKey;
};

/// Every key a table of `language` holds: each text, and each plural form of a text that counts.
std::map<std::string, ExpectedText> expectedKeys(AppLanguage language) {
    // The plural forms come from the language's locale without a region.
    const PluralForms plurals(interfaceLocale(language, std::nullopt));
    std::map<std::string, ExpectedText> keys;
    for (const L10n::TextKey& key : L10n::allTextKeys()) {
        keys.emplace(key.key, ExpectedText{key.arguments, key.key});
        if (!key.isCounted) continue;
        for (const std::string& form : plurals.namedForms())
            keys.emplace(pluralFormKey(key.key, form), ExpectedText{key.arguments, key.key});
    }
    return keys;
}

TEST(L10nTextKeys, OneListOfEveryKeyTheProgramLooksUp) {
    const std::vector<L10n::TextKey> keys = L10n::allTextKeys();
    // These totals are fixed, so adding or removing a key means updating both numbers.
    EXPECT_EQ(keys.size(), 310u);
    std::set<std::string> distinct;
    for (const L10n::TextKey& key : keys) distinct.insert(key.key);
    EXPECT_EQ(distinct.size(), keys.size()) << "a key is listed twice";
    const auto formatted = std::count_if(keys.begin(), keys.end(), [](const L10n::TextKey& key) {
        return !key.arguments.empty();
    });
    EXPECT_EQ(formatted, 40);
}

TEST(L10nTextKeys, EnglishTakesExactlyTheValuesOfEachAccessor) {
    const auto english = compiledTable(AppLanguage::english);
    ASSERT_TRUE(english);
    for (const auto& [key, expected] : expectedKeys(AppLanguage::english)) {
        const std::string* text = english->text(key);
        if (!text) continue; // reported by the table check
        if (expected.arguments.empty()) continue;
        std::vector<Placeholder> wanted;
        // wanted lists arguments 0 to n-1 with the accessor's kinds. English must therefore use
        // each value exactly once, with the kind handed over.
        for (std::size_t index = 0; index < expected.arguments.size(); ++index)
            wanted.push_back({index, expected.arguments[index]});
        const FormatScan scan = scanFormat(*text);
        EXPECT_EQ(sorted(scan.placeholders), wanted)
            << key << ": English has" << describe(sorted(scan.placeholders)) << ", its accessor hands over"
            << describe(wanted);
    }
}

class L10nStringTables : public ::testing::TestWithParam<AppLanguage> {};

TEST_P(L10nStringTables, MatchEnglish) {
    const AppLanguage language = GetParam();
    const std::string name(rawValue(language));
    const auto english = compiledTable(AppLanguage::english);
    const auto table = compiledTable(language);
    ASSERT_TRUE(english);
    ASSERT_TRUE(table) << name << ": no catalogue, or it does not read";

    const auto wanted = expectedKeys(language);
    for (const auto& [key, expected] : wanted) {
        const std::string* text = table->text(key);
        if (!text) {
            ADD_FAILURE() << name << ": missing key " << key;
            continue;
        }
        EXPECT_FALSE(text->empty()) << name << ": empty text for " << key;
        if (expected.arguments.empty()) continue;

        const FormatScan scan = scanFormat(*text);
        // The failure message, and with it unknown.front(), is only built when the check fails,
        // that is, when unknown is not empty.
        EXPECT_TRUE(scan.unknown.empty())
            << name << ": " << key << " holds '" << scan.unknown.front() << "', which is no placeholder";
        // A plural form such as ".few" is compared with the English text of its base key. A key
        // English lacks is skipped here.
        if (const std::string* englishText = english->text(expected.englishKey)) {
            const auto ours = sorted(scan.placeholders);
            const auto theirs = sorted(scanFormat(*englishText).placeholders);
            EXPECT_EQ(ours, theirs) << name << ": " << key << " has" << describe(ours) << ", English has"
                                    << describe(theirs);
        }
    }
    // This is the reverse check: a key present in the table that no accessor or plural form
    // expects is also reported.
    for (const std::string& key : table->keys()) {
        EXPECT_TRUE(wanted.contains(key)) << name << ": key " << key << " is looked up nowhere";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, L10nStringTables, ::testing::ValuesIn(spokenLanguages()),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             std::string name(rawValue(info.param));
                             // Test names may hold only letters, digits and underscores, so
                             // "pt-BR" becomes "pt_BR".
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace grubin
