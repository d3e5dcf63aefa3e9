#include <gtest/gtest.h>

#include "Models/AppLanguage.hpp"

namespace grubin {
namespace {

TEST(AppLanguage, MatchingIdentifiers) {
    using L = AppLanguage;
    const std::pair<const char*, std::optional<AppLanguage>> cases[] = {
        {"zh-Hans", L::simplifiedChinese},  {"zh_CN", L::simplifiedChinese},   {"zh", L::simplifiedChinese},
        {"zh-SG", L::simplifiedChinese},    {"zh-Hant", L::traditionalChinese}, {"zh-TW", L::traditionalChinese},
        {"zh-HK", L::traditionalChinese},   {"zh-MO", L::traditionalChinese},   {"zh-Hant-TW", L::traditionalChinese},
        {"ZH_hk", L::traditionalChinese},   {"zh-Hans-HK", L::traditionalChinese}, {"pt-BR", L::portuguese},
        {"pt-PT", L::portuguese},           {"pt", L::portuguese},              {"en-GB", L::english},
        {"en", L::english},                 {"EN_us", L::english},              {"es-419", L::spanish},
        {"ja-JP", L::japanese},             {"--de__AT-", L::german},           {"ru", L::russian},
        {"", std::nullopt},                 {"-", std::nullopt},                {"_", std::nullopt},
        {"system", std::nullopt},           {"it-IT", std::nullopt},            {"hant-zh", std::nullopt},
        {"\xE2\x84\xAAo", L::korean}, // KELVIN SIGN lowers to k
        {"e\xFFn", std::nullopt},
    };
    for (const auto& [identifier, language] : cases) EXPECT_EQ(matchingLanguage(identifier), language) << identifier;
}

TEST(AppLanguage, CasesAndRawValues) {
    EXPECT_EQ(allCases<AppLanguage>().size(), 11u);
    EXPECT_EQ(allCases<AppLanguage>().front(), AppLanguage::system);
    EXPECT_EQ(spokenLanguages().size(), 10u);
    EXPECT_EQ(spokenLanguages().front(), AppLanguage::english);
    EXPECT_EQ(spokenLanguages().back(), AppLanguage::russian);
    EXPECT_EQ(fromRawValue<AppLanguage>("pt-BR"), AppLanguage::portuguese);
    EXPECT_EQ(fromRawValue<AppLanguage>("EN"), std::nullopt);
    EXPECT_EQ(fromRawValue<AppLanguage>("zh-hans"), std::nullopt);
}

} // namespace
} // namespace grubin
