/*
 * Checks the gettext catalogues under po/ against the program itself. grubin.pot and en.po must be
 * byte for byte what catalogueTemplate and englishCatalogue build from L10n::allTextKeys and
 * en.po's texts. Every key the code looks up must be in the template, and each language's .po must
 * carry the template's English texts. Other tests evaluate each catalogue's Plural-Forms
 * expression and check that it picks the form the program's plural rules pick, and that each
 * rendered counted text equals that translation. Messages are matched across files by their
 * context.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <unicode/numberformatter.h>

#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Localization/Catalogue.hpp"
#include "Support/Localization/CatalogueLanguage.hpp"
#include "Support/Localization/CatalogueTemplate.hpp"
#include "Support/Localization/IcuText.hpp"
#include "Support/Localization/InterfaceLocale.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/Localization/PluralForms.hpp"
#include "Support/Localization/TextKeys.hpp"
#include "Support/PluralExpression.hpp"

namespace grubin {
namespace {

// The catalogues in po/ as a translator gets them: the template made from the keys the program
// looks up and English's texts, and each language's catalogue following it.

const std::filesystem::path sourceDir = GRUBIN_SOURCE_DIR;
const std::filesystem::path poDir = sourceDir / "po";
// Hint added to failures that regenerating the catalogues cures.
constexpr const char* remake = "run scripts/update-translations.sh";

std::string fileText(const std::filesystem::path& path) {
    // Read in binary mode so no newline conversion happens and comparisons with generated text are
    // byte for byte.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Catalogue catalogueFile(const std::filesystem::path& path) {
    const auto catalogue = parseCatalogue(fileText(path));
    // A file that is no catalogue fails the test, but an empty catalogue is returned so that later
    // checks still report.
    EXPECT_TRUE(catalogue) << path << " is not a catalogue";
    return catalogue.value_or(Catalogue{});
}

/// The template's messages by context.
std::map<std::string, CatalogueMessage> templateMessages() {
    std::map<std::string, CatalogueMessage> messages;
    for (CatalogueMessage& message : catalogueFile(poDir / "grubin.pot").messages) {
        // The header has no context and is left out; for a repeated context, emplace keeps the
        // first message.
        if (!message.context.empty()) messages.emplace(message.context, std::move(message));
    }
    return messages;
}

/// The keys that code in app/ hands tr or trCounted as written, with the file that does.
std::map<std::string, std::string> keysLookedUpByHand() {
    // Matches only a literal key right after tr( or trCounted(. A key held in a variable or built
    // at run time is not found.
    const std::regex lookup(R"re(\b(?:tr|trCounted)\("([^"]+)")re");
    std::map<std::string, std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceDir / "app")) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".hpp") continue;
        const std::string text = fileText(entry.path());
        for (std::sregex_iterator match(text.begin(), text.end(), lookup), end; match != end; ++match)
            keys.emplace((*match)[1].str(), std::filesystem::relative(entry.path(), sourceDir).string());
    }
    return keys;
}

TEST(L10nCatalogueFiles, TheTemplateAndEnglishAreMadeFromTheKeysAndTheEnglishTexts) {
    // en.po, read as English's string table, is the source from which both expected files are
    // generated.
    const auto english = StringTable::parse(fileText(poDir / "en.po"), AppLanguage::english);
    ASSERT_TRUE(english) << "po/en.po is not a catalogue";
    const std::vector<L10n::TextKey> keys = L10n::allTextKeys();
    EXPECT_TRUE(fileText(poDir / "grubin.pot") == catalogueTemplate(keys, *english))
        << "po/grubin.pot is not what the keys and po/en.po make: " << remake;
    EXPECT_TRUE(fileText(poDir / "en.po") == englishCatalogue(keys, *english))
        << "po/en.po's source texts are not its texts: " << remake;
}

TEST(L10nCatalogueFiles, TheTemplateHoldsEveryKeyTheCodeLooksUp) {
    const auto messages = templateMessages();
    for (const L10n::TextKey& key : L10n::allTextKeys()) {
        EXPECT_TRUE(messages.contains(key.key)) << "po/grubin.pot lacks " << key.key << ": " << remake;
    }
    // Also covers keys written as literals in tr and trCounted calls. An empty scan fails too, so
    // a wrong directory cannot pass.
    const auto byHand = keysLookedUpByHand();
    EXPECT_FALSE(byHand.empty()) << "no look-up found in app/";
    for (const auto& [key, file] : byHand) {
        EXPECT_TRUE(messages.contains(key)) << file << " looks up " << key << ", which po/grubin.pot lacks";
    }
}

TEST(L10nCatalogueFiles, EveryCatalogueFollowsTheTemplate) {
    const auto messages = templateMessages();
    std::set<std::string> languages;
    // Every .po stem must be a catalogue name of a spoken language; grubin.pot is skipped by the
    // extension test.
    for (const AppLanguage language : spokenLanguages()) languages.insert(std::string(catalogueName(language)));
    for (const auto& entry : std::filesystem::directory_iterator(poDir)) {
        if (entry.path().extension() != ".po") continue;
        const std::string name = entry.path().stem().string();
        EXPECT_TRUE(languages.contains(name)) << "po/" << name << ".po is the catalogue of no language the program has";
        for (const CatalogueMessage& message : catalogueFile(entry.path()).messages) {
            // The header has no context and is not compared.
            if (message.context.empty()) continue;
            const auto found = messages.find(message.context);
            if (found == messages.end()) {
                ADD_FAILURE() << "po/" << name << ".po has " << message.context << ", which po/grubin.pot lacks";
                continue;
            }
            // The singular and plural English sources must both equal the template's, or the
            // catalogue is stale.
            EXPECT_TRUE(message.id == found->second.id && message.idPlural == found->second.idPlural)
                << "po/" << name << ".po has another English text for " << message.context << ": " << remake;
        }
    }
}

/// The plural form each count takes as the catalogue's Plural-Forms header numbers it must be
/// the form the program's plural rules give the count.
TEST(L10nCatalogueFiles, PluralFormsHeadersNumberTheFormsOfThePluralRules) {
    std::vector<std::uint64_t> counts;
    // Counts 0 to 1000 plus several large ones, so rules that look at the last digits or at
    // millions are reached.
    for (std::uint64_t count = 0; count <= 1000; ++count) counts.push_back(count);
    for (const std::uint64_t count : {10'000u, 100'000u, 1'000'000u, 1'000'001u, 2'000'000u, 21'000'000u})
        counts.push_back(count);

    for (const AppLanguage language : spokenLanguages()) {
        const std::string name(catalogueName(language));
        const auto pluralForms = catalogueFile(poDir / (name + ".po")).headerField("Plural-Forms");
        ASSERT_TRUE(pluralForms) << "po/" << name << ".po has no Plural-Forms";
        std::smatch parts;
        // Splits the header into the number of forms and the plural expression; any other shape
        // fails the language.
        ASSERT_TRUE(std::regex_match(*pluralForms, parts, std::regex(R"(nplurals=(\d+); *plural=(.*);)")))
            << "po/" << name << ".po: " << *pluralForms;
        const std::span<const std::string_view> forms = cataloguePluralForms(language);
        // nplurals must equal the number of forms the program knows for the language.
        EXPECT_EQ(std::stoul(parts[1]), forms.size()) << name;

        const PluralForms rules(interfaceLocale(language, std::nullopt));
        for (const std::uint64_t count : counts) {
            // The expression's index for a count must name the same form that the program's rules
            // give that count.
            const auto index = testing::PluralExpression::evaluate(parts[2].str(), count);
            const std::string wanted = rules.formOf(static_cast<std::int64_t>(count));
            if (index && *index < forms.size() && forms[*index] == wanted) continue;
            ADD_FAILURE() << "po/" << name << ".po numbers the form of " << count << " "
                          << (index ? std::to_string(*index) : std::string("(unreadable)")) << ", not that of \""
                          << wanted << "\"";
            // Stops at the first wrong count, so each language adds at most one failure here.
            break;
        }
    }
}


/// A counted text as the program renders it for one count, with the values it handed over.
struct CountedRendering {
    // The message context the text was looked up under.
    std::string key;
    // The text as the program produced it.
    std::string text;
    // The values handed to the accessor, in order, used to fill the catalogue's translation the
    // same way.
    std::vector<TextArgument> arguments;
};

/// Every text that counts, written for `count` through the accessor that shows it; a value that
/// is not the counted one takes a fixed sample.
std::vector<CountedRendering> countedRenderings(std::int64_t count) {
    // Fixed values for the argument that is not the count.
    const std::string textSample = "«x»";
    const std::int64_t integerSample = 7;
    std::vector<CountedRendering> rendered;
    const auto add = [&](std::string_view key, std::string text, std::vector<TextArgument> arguments) {
        rendered.push_back({std::string(key), std::move(text), std::move(arguments)});
    };
// L10nTable.inc expands the GRUBIN_L10N_* macros once per entry, so defining them here turns each
// counted entry into one rendering. GRUBIN_TEST_COUNTED_VALUES_n puts the count in position n and
// the sample of the other argument's kind in the other place.
#define GRUBIN_TEST_SAMPLE_text textSample
#define GRUBIN_TEST_SAMPLE_integer integerSample
#define GRUBIN_TEST_COUNTED_VALUES_1(kind1, kind2) count, GRUBIN_TEST_SAMPLE_##kind2
#define GRUBIN_TEST_COUNTED_VALUES_2(kind1, kind2) GRUBIN_TEST_SAMPLE_##kind1, count
#define GRUBIN_L10N_COUNTED1(space, name, key, parameter1) add(key, L10n::space::name(count), {count});
// The immediately called lambda receives the two values, calls the accessor with them and records
// both as TextArgument.
#define GRUBIN_L10N_COUNTED2(space, name, key, counted, kind1, parameter1, kind2, parameter2)           \
    [&](const auto& first, const auto& second) {                                                         \
        add(key, L10n::space::name(first, second), {TextArgument(first), TextArgument(second)});         \
    }(GRUBIN_TEST_COUNTED_VALUES_##counted(kind1, kind2));
// A counted word with no number in it records no arguments.
#define GRUBIN_L10N_COUNTED_WORD(space, name, key) add(key, L10n::space::name(count), {});
// KEY_COUNTED entries are rendered through trCounted with their key.
#define GRUBIN_L10N_KEY_COUNTED1(name, key) add(key, L10n::trCounted(key, count, {count}), {count});
#define GRUBIN_L10N_KEY_COUNTED2(name, key, counted, kind1, kind2)                                   \
    [&](const auto& first, const auto& second) {                                                      \
        add(key, L10n::trCounted(key, count, {first, second}), {TextArgument(first), TextArgument(second)}); \
    }(GRUBIN_TEST_COUNTED_VALUES_##counted(kind1, kind2));
#include "Support/Localization/L10nTable.inc"
#undef GRUBIN_TEST_SAMPLE_text
#undef GRUBIN_TEST_SAMPLE_integer
#undef GRUBIN_TEST_COUNTED_VALUES_1
#undef GRUBIN_TEST_COUNTED_VALUES_2
    return rendered;
}

/// Each text that counts, shown for a count, is the form the catalogue's own Plural-Forms header
/// picks for that count, filled with the same values: the program never falls to another form.
TEST(L10nCatalogueFiles, EveryCountedTextTakesTheFormItsCatalogueGivesTheCount) {
    const testing::EnglishInterface english;
    std::size_t countedKeys = 0;
    // Counts the counted keys, so that each round of renderings can be checked to cover all of
    // them.
    for (const L10n::TextKey& key : L10n::allTextKeys()) countedKeys += key.isCounted ? 1 : 0;
    for (const AppLanguage language : spokenLanguages()) {
        const std::string name(catalogueName(language));
        const Catalogue catalogue = catalogueFile(poDir / (name + ".po"));
        const auto pluralForms = catalogue.headerField("Plural-Forms");
        std::smatch parts;
        ASSERT_TRUE(pluralForms &&
                    std::regex_match(*pluralForms, parts, std::regex(R"(nplurals=(\d+); *plural=(.*);)")))
            << "po/" << name << ".po";
        std::map<std::string, const CatalogueMessage*> messages;
        // Pointers into catalogue, which outlives the loop over counts.
        for (const CatalogueMessage& message : catalogue.messages) messages.emplace(message.context, &message);

        testing::useInterfaceLanguage(language, interfaceLocale(language, std::nullopt).getName());
        // Integers formatted in the language's locale, for filling numbers into the catalogue text
        // the way the program writes them.
        const auto integers = icu::number::NumberFormatter::withLocale(L10n::locale());
        const auto integerText = [&](std::int64_t value) {
            UErrorCode status = U_ZERO_ERROR;
            return utf8(integers.formatInt(value, status).toString(status));
        };
        // 1, 21 and 101 end in one; 2, 3 and 22 end in two to four; 5, 11, 14, 20 and 25 end
        // otherwise; 0 and 1,000 complete the set.
        for (const std::int64_t count : {0, 1, 2, 3, 5, 11, 14, 20, 21, 22, 25, 101, 1'000}) {
            const auto index = testing::PluralExpression::evaluate(parts[2].str(), static_cast<std::uint64_t>(count));
            ASSERT_TRUE(index) << name;
            const std::vector<CountedRendering> rendered = countedRenderings(count);
            EXPECT_EQ(rendered.size(), countedKeys);
            for (const CountedRendering& text : rendered) {
                const auto found = messages.find(text.key);
                ASSERT_TRUE(found != messages.end()) << name << " " << text.key;
                const CatalogueMessage& message = *found->second;
                // The message must have a plural source and a translation at the header's index.
                ASSERT_TRUE(message.idPlural && *index < message.translations.size()) << name << " " << text.key;
                // The rendered text must equal msgstr[index] filled with the same arguments.
                EXPECT_EQ(text.text, formatText(message.translations[*index], text.arguments, integerText))
                    << name << ": " << text.key << " for " << count << " is not msgstr[" << *index << "]";
            }
        }
    }
}

/// A text that counts is looked up with its count, through its accessor or trCounted; looked up
/// by `tr` it shows the form for fractions in Russian ("14 из 20 места").
TEST(L10nCatalogueFiles, NoCountedKeyIsLookedUpWithoutItsCount) {
    // Counted keys by their key text, and below by the names L10nTable.inc gives them.
    std::set<std::string> countedKeys;
    for (const L10n::TextKey& key : L10n::allTextKeys())
        if (key.isCounted) countedKeys.insert(key.key);
    std::vector<std::string> countedKeyNames;
// Only KEY_COUNTED entries are named; their names form the alternation matched after tr(Keys::.
#define GRUBIN_L10N_KEY_COUNTED1(name, key) countedKeyNames.emplace_back(#name);
#define GRUBIN_L10N_KEY_COUNTED2(name, key, counted, kind1, kind2) countedKeyNames.emplace_back(#name);
#include "Support/Localization/L10nTable.inc"
    ASSERT_FALSE(countedKeyNames.empty());

    // Group 1 is set when the literal follows trCounted(. A counted key quoted anywhere else
    // counts as a lookup without its count. Literals holding a quote or backslash are not matched.
    const std::regex quoted(R"re((\btrCounted\(\s*)?"([^"\\]+)")re");
    std::string keyNames;
    for (const std::string& name : countedKeyNames) keyNames += (keyNames.empty() ? "" : "|") + name;
    // Matches tr(Keys::name or tr(L10n::Keys::name for any counted name.
    const std::regex uncountedByName("\\btr\\(\\s*(?:L10n::)?Keys::(" + keyNames + ")\\b");
    std::size_t filesRead = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceDir / "app")) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".hpp") continue;
        filesRead += 1;
        const std::string file = std::filesystem::relative(entry.path(), sourceDir).string();
        std::istringstream lines(fileText(entry.path()));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            // Cuts the line at the first //, so commented-out code is ignored; a // inside a
            // string also cuts the line there.
            const std::string code = line.substr(0, line.find("//"));
            for (std::sregex_iterator match(code.begin(), code.end(), quoted), end; match != end; ++match) {
                if (countedKeys.contains((*match)[2].str()) && !(*match)[1].matched)
                    ADD_FAILURE() << file << ":" << number << " looks up the counted text " << (*match)[2]
                                  << " without its count";
            }
            std::smatch byName;
            if (std::regex_search(code, byName, uncountedByName))
                ADD_FAILURE() << file << ":" << number << " looks up Keys::" << byName[1] << " without its count";
        }
    }
    // A scan that reads no file fails instead of passing silently.
    EXPECT_GT(filesRead, 0u);
}

} // namespace
} // namespace grubin
