/*
 * Checks how the user's language and region are read from the POSIX locale variables. Each case
 * supplies its own variables through `environmentOf`, so nothing depends on the real process
 * environment. The tests cover three things: how a locale name is cut down to an identifier, how
 * `AppLanguage::system` is resolved across `LANGUAGE`, `LC_ALL`, `LC_MESSAGES` and `LANG`, and how
 * `userRegion` picks the region.
 */
#include <gtest/gtest.h>

#include <map>

#include "Support/AppLanguagePrinting.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/SystemLanguages.hpp"

namespace grubin {
namespace {

// The lambda owns the map it was given, so the lookup stays valid after the caller's map is gone.
// A name the map lacks reads as `nullopt`, which is not the same as a variable set to the empty
// string; the `LC_ALL` "" and `LANGUAGE` "" cases depend on that difference.
EnvironmentLookup environmentOf(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

// Both the codeset and the modifier are dropped: "de_AT.ISO-8859-1@euro" loses ".ISO-8859-1" and
// "@euro" and leaves "de_AT". A name that is "C" or "POSIX", empty, or empty once stripped
// (".UTF-8") gives no identifier at all.
TEST(L10nSystemLanguages, PosixLocaleNamesLoseCodesetAndModifier) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"zh_TW.UTF-8", "zh_TW"}, {"sr@latin", "sr"}, {"de_AT.ISO-8859-1@euro", "de_AT"},
        {"pt_BR", "pt_BR"},       {"C", std::nullopt}, {"POSIX", std::nullopt},
        {"C.UTF-8", std::nullopt}, {"", std::nullopt}, {".UTF-8", std::nullopt},
    };
    // The locale name is streamed into the failure message so a failing row can be told apart from
    // the others.
    for (const auto& [name, identifier] : cases) EXPECT_EQ(posixLanguageIdentifier(name), identifier) << name;
}

// A region variant still picks its language (fr_CA gives French). The Chinese region decides
// between traditional and simplified. An unsupported locale falls back to English. When `LANGUAGE`
// lists only unsupported entries ("eo:it"), the result is English rather than `LANG`'s Korean. An
// empty `LANGUAGE`, or ":", counts as unset. An empty `LC_ALL` yields to `LC_MESSAGES`.
TEST(L10nSystemLanguages, ResolvingFollowsTheUsersLanguages) {
    using L = AppLanguage;
    struct Case {
        std::map<std::string, std::string> environment;
        AppLanguage expected;
    };
    const Case cases[] = {
        {{{"LANG", "fr_CA.UTF-8"}}, L::french},
        {{{"LANG", "zh_TW.UTF-8"}}, L::traditionalChinese},
        {{{"LANG", "zh_CN.UTF-8"}}, L::simplifiedChinese},
        {{{"LANG", "pt_PT.UTF-8"}}, L::portuguese},
        {{{"LANG", "it_IT.UTF-8"}}, L::english},
        {{{"LANG", "C.UTF-8"}}, L::english},
        {{}, L::english},
        // LANGUAGE lists the preferences in order; unsupported and C entries are passed over.
        {{{"LANGUAGE", "eo:C:ja_JP:de"}, {"LANG", "ko_KR.UTF-8"}}, L::japanese},
        {{{"LANGUAGE", "eo:it"}, {"LANG", "ko_KR.UTF-8"}}, L::english},
        {{{"LANGUAGE", ""}, {"LANG", "ko_KR.UTF-8"}}, L::korean},
        {{{"LANGUAGE", ":"}, {"LANG", "ko_KR.UTF-8"}}, L::korean},
        // The locale categories override one another in the C library's order.
        {{{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, L::spanish},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, L::german},
        {{{"LC_ALL", "C"}, {"LANG", "ru_RU.UTF-8"}}, L::english},
        {{{"LANG", "sr_RS@latin"}}, L::english},
    };
    for (const Case& entry : cases) {
        const EnvironmentLookup environment = environmentOf(entry.environment);
        // On failure, the message prints the list that `systemLanguageList` builds from the same
        // lookup, so the candidates that were tried can be seen.
        EXPECT_EQ(L10n::resolve(L::system, environment), entry.expected)
            << ::testing::PrintToString(systemLanguageList(environment));
    }
    // A chosen language is not resolved any further.
    EXPECT_EQ(L10n::resolve(L::german, environmentOf({{"LANG", "ja_JP.UTF-8"}})), L::german);
}

// The region is the part after the language, shown in upper case ("zh_Hant_hk" gives "HK",
// "es_419" gives "419"). `LC_ALL` wins over `LANG`. `LANGUAGE` is not read here: "fr_CA" in
// `LANGUAGE` with `LANG` "en" gives no region.
TEST(L10nSystemLanguages, TheRegionComesFromTheUsersLocale) {
    const std::pair<std::map<std::string, std::string>, std::optional<std::string>> cases[] = {
        {{{"LANG", "de_AT.UTF-8"}}, "AT"},
        {{{"LANG", "es_419.UTF-8"}}, "419"},
        {{{"LANG", "zh_Hant_hk"}}, "HK"},
        {{{"LC_ALL", "pt_PT"}, {"LANG", "pt_BR"}}, "PT"},
        {{{"LANGUAGE", "fr_CA"}, {"LANG", "en"}}, std::nullopt},
        {{{"LANG", "C.UTF-8"}}, std::nullopt},
        {{{"LANG", "sr@latin"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [variables, region] : cases) {
        EXPECT_EQ(userRegion(environmentOf(variables)), region) << ::testing::PrintToString(variables);
    }
}

} // namespace
} // namespace grubin
