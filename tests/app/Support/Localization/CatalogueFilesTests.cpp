#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "Support/Localization/Catalogue.hpp"
#include "Support/Localization/CatalogueLanguage.hpp"
#include "Support/Localization/CatalogueTemplate.hpp"
#include "Support/Localization/InterfaceLocale.hpp"
#include "Support/Localization/PluralForms.hpp"
#include "Support/Localization/TextKeys.hpp"
#include "Support/PluralExpression.hpp"

namespace grubin {
namespace {

// The catalogues in po/ as a translator gets them: the template made from the keys the program
// looks up and English's texts, and each language's catalogue following it.

const std::filesystem::path sourceDir = GRUBIN_SOURCE_DIR;
const std::filesystem::path poDir = sourceDir / "po";
constexpr const char* remake = "run scripts/update-translations.sh";

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Catalogue catalogueFile(const std::filesystem::path& path) {
    const auto catalogue = parseCatalogue(fileText(path));
    EXPECT_TRUE(catalogue) << path << " is not a catalogue";
    return catalogue.value_or(Catalogue{});
}

/// The template's messages by context.
std::map<std::string, CatalogueMessage> templateMessages() {
    std::map<std::string, CatalogueMessage> messages;
    for (CatalogueMessage& message : catalogueFile(poDir / "grubin.pot").messages) {
        if (!message.context.empty()) messages.emplace(message.context, std::move(message));
    }
    return messages;
}

/// The keys that code in app/ hands tr or trCounted as written, with the file that does.
std::map<std::string, std::string> keysLookedUpByHand() {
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
    const auto byHand = keysLookedUpByHand();
    EXPECT_FALSE(byHand.empty()) << "no look-up found in app/";
    for (const auto& [key, file] : byHand) {
        EXPECT_TRUE(messages.contains(key)) << file << " looks up " << key << ", which po/grubin.pot lacks";
    }
}

TEST(L10nCatalogueFiles, EveryCatalogueFollowsTheTemplate) {
    const auto messages = templateMessages();
    std::set<std::string> languages;
    for (const AppLanguage language : spokenLanguages()) languages.insert(std::string(catalogueName(language)));
    for (const auto& entry : std::filesystem::directory_iterator(poDir)) {
        if (entry.path().extension() != ".po") continue;
        const std::string name = entry.path().stem().string();
        EXPECT_TRUE(languages.contains(name)) << "po/" << name << ".po is the catalogue of no language the program has";
        for (const CatalogueMessage& message : catalogueFile(entry.path()).messages) {
            if (message.context.empty()) continue;
            const auto found = messages.find(message.context);
            if (found == messages.end()) {
                ADD_FAILURE() << "po/" << name << ".po has " << message.context << ", which po/grubin.pot lacks";
                continue;
            }
            EXPECT_TRUE(message.id == found->second.id && message.idPlural == found->second.idPlural)
                << "po/" << name << ".po has another English text for " << message.context << ": " << remake;
        }
    }
}

/// The plural form each count takes as the catalogue's Plural-Forms header numbers it must be
/// the form the program's plural rules give the count.
TEST(L10nCatalogueFiles, PluralFormsHeadersNumberTheFormsOfThePluralRules) {
    std::vector<std::uint64_t> counts;
    for (std::uint64_t count = 0; count <= 1000; ++count) counts.push_back(count);
    for (const std::uint64_t count : {10'000u, 100'000u, 1'000'000u, 1'000'001u, 2'000'000u, 21'000'000u})
        counts.push_back(count);

    for (const AppLanguage language : spokenLanguages()) {
        const std::string name(catalogueName(language));
        const auto pluralForms = catalogueFile(poDir / (name + ".po")).headerField("Plural-Forms");
        ASSERT_TRUE(pluralForms) << "po/" << name << ".po has no Plural-Forms";
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(*pluralForms, parts, std::regex(R"(nplurals=(\d+); *plural=(.*);)")))
            << "po/" << name << ".po: " << *pluralForms;
        const std::span<const std::string_view> forms = cataloguePluralForms(language);
        EXPECT_EQ(std::stoul(parts[1]), forms.size()) << name;

        const PluralForms rules(interfaceLocale(language, std::nullopt));
        for (const std::uint64_t count : counts) {
            const auto index = testing::PluralExpression::evaluate(parts[2].str(), count);
            const std::string wanted = rules.formOf(static_cast<std::int64_t>(count));
            if (index && *index < forms.size() && forms[*index] == wanted) continue;
            ADD_FAILURE() << "po/" << name << ".po numbers the form of " << count << " "
                          << (index ? std::to_string(*index) : std::string("(unreadable)")) << ", not that of \""
                          << wanted << "\"";
            break;
        }
    }
}

} // namespace
} // namespace grubin
