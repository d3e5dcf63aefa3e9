/*
 * Checks that the texts in L10n that hold a count take the form their language's plural rules give
 * that count. Tests run in the CountedTexts fixture from FixedInterfaceLanguage and switch
 * language with useLanguage. English cases give the one and other texts once with a {n}
 * placeholder, filled by withCount. Other languages list the expected string for each sample
 * count.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "Support/AppLanguagePrinting.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {
namespace {

// Texts that count are written in the form their language's plural rules give the count: no
// "1 items" in English, and Russian's three forms for whole numbers.

constexpr std::array<std::int64_t, 5> sampleCounts{0, 1, 2, 5, 21};

// Replaces each {n} with the decimal count. Searching again from the start is harmless, since a
// number holds no braces.
std::string withCount(std::string text, std::int64_t count) {
    for (auto at = text.find("{n}"); at != std::string::npos; at = text.find("{n}"))
        text.replace(at, 3, std::to_string(count));
    return text;
}

class CountedTexts : public testing::FixedInterfaceLanguage {};

TEST_F(CountedTexts, EnglishCountsOneApartFromEveryOtherNumber) {
    using Text = std::function<std::string(std::int64_t)>;
    // Each case is the accessor as a function of the count, with the English text for one and for
    // every other count.
    const struct {
        Text text;
        const char* one;
        const char* other;
    } cases[] = {
        {L10n::Action::emptyOlder, "Empty Items Older Than {n} Day", "Empty Items Older Than {n} Days"},
        {L10n::Action::emptyOlderHelp, "Deletes only the items that have been in the Trash for more than {n} day.",
         "Deletes only the items that have been in the Trash for more than {n} days."},
        {[](std::int64_t n) { return L10n::EmptyTrash::message("2 MB", n); },
         "2 MB in {n} item will be deleted for good. You can't undo this.",
         "2 MB in {n} items will be deleted for good. You can't undo this."},
        {L10n::EmptyTrash::olderTitle, "Empty items older than {n} day?", "Empty items older than {n} days?"},
        {[](std::int64_t n) { return L10n::EmptyTrash::olderMessage(n, n); },
         "{n} item has been in the Trash for more than {n} day. It will be deleted for good. You can't undo this.",
         "{n} items have been in the Trash for more than {n} days. They will be deleted for good. You can't undo this."},
        {[](std::int64_t n) { return L10n::Guests::capacity(0, n); }, "0 of {n} place taken", "0 of {n} places taken"},
        {L10n::Rules::desktopRetention, "Your desktop deletes items from the Trash on its own after {n} day.",
         "Your desktop deletes items from the Trash on its own after {n} days."},
        {L10n::Rules::desktopRetentionFix, "Use {n} Day", "Use {n} Days"},
        {L10n::Rules::desktopRetentionTooLong, "Your desktop deletes Trash items before they are {n} day old.",
         "Your desktop deletes Trash items before they are {n} days old."},
        {L10n::Habits::scatterDuration, "Stay away for {n} second", "Stay away for {n} seconds"},
        {L10n::PestControl::guests, "{n} guest", "{n} guests"},
        {L10n::Rules::items, "item", "items"},
        {L10n::Rules::days, "day", "days"},
    };
    for (const auto& c : cases) {
        for (const std::int64_t count : sampleCounts) {
            // Only 1 takes the singular in English; 0, 2, 5 and 21 all take the plural.
            EXPECT_EQ(c.text(count), withCount(count == 1 ? c.one : c.other, count));
        }
    }
    // The counts of two values are each their own.
    EXPECT_EQ(L10n::EmptyTrash::olderMessage(1, 30),
              "1 item has been in the Trash for more than 30 days. It will be deleted for good. You can't undo this.");
    // Each count picks its own word: items follow the first count and days the second.
    EXPECT_EQ(L10n::EmptyTrash::olderMessage(3, 1),
              "3 items have been in the Trash for more than 1 day. They will be deleted for good. You can't undo this.");
}

TEST_F(CountedTexts, EveryLanguageWritesItsOwnForms) {
    const struct {
        AppLanguage language;
        const char* locale;
        std::array<const char*, 5> guests; // for 0, 1, 2, 5 and 21
        std::array<const char*, 5> days;
    } cases[] = {
        {AppLanguage::english, "en_US", {"0 guests", "1 guest", "2 guests", "5 guests", "21 guests"},
         {"days", "day", "days", "days", "days"}},
        {AppLanguage::german, "de_DE", {"0 Gäste", "1 Gast", "2 Gäste", "5 Gäste", "21 Gäste"},
         {"Tage", "Tag", "Tage", "Tage", "Tage"}},
        {AppLanguage::french, "fr_FR", {"0 invité", "1 invité", "2 invités", "5 invités", "21 invités"},
         {"jour", "jour", "jours", "jours", "jours"}},
        {AppLanguage::spanish, "es_ES", {"0 invitados", "1 invitado", "2 invitados", "5 invitados", "21 invitados"},
         {"días", "día", "días", "días", "días"}},
        {AppLanguage::portuguese, "pt_BR", {"0 hóspede", "1 hóspede", "2 hóspedes", "5 hóspedes", "21 hóspedes"},
         {"dia", "dia", "dias", "dias", "dias"}},
        {AppLanguage::russian, "ru_RU", {"0 гостей", "1 гость", "2 гостя", "5 гостей", "21 гость"},
         {"дней", "день", "дня", "дней", "день"}},
        {AppLanguage::japanese, "ja_JP", {"0匹", "1匹", "2匹", "5匹", "21匹"}, {"日", "日", "日", "日", "日"}},
        {AppLanguage::korean, "ko_KR", {"0마리", "1마리", "2마리", "5마리", "21마리"}, {"일", "일", "일", "일", "일"}},
        {AppLanguage::simplifiedChinese, "zh_CN", {"0 位访客", "1 位访客", "2 位访客", "5 位访客", "21 位访客"},
         {"天", "天", "天", "天", "天"}},
        {AppLanguage::traditionalChinese, "zh_TW", {"0 位訪客", "1 位訪客", "2 位訪客", "5 位訪客", "21 位訪客"},
         {"天", "天", "天", "天", "天"}},
    };
    // Across the samples 0, 1, 2, 5 and 21, French writes 0 in the singular, Russian gives 21 the
    // form of 1, and Japanese, Korean and Chinese keep one form.
    for (const auto& c : cases) {
        useLanguage(c.language, c.locale);
        for (std::size_t index = 0; index < sampleCounts.size(); ++index) {
            // Names the language and count in any failure.
            SCOPED_TRACE(::testing::PrintToString(c.language) + " " + std::to_string(sampleCounts[index]));
            EXPECT_EQ(L10n::PestControl::guests(sampleCounts[index]), c.guests[index]);
            EXPECT_EQ(L10n::Rules::days(sampleCounts[index]), c.days[index]);
        }
    }
}

TEST_F(CountedTexts, RussianAgreesWithEachOfTwoCounts) {
    useLanguage(AppLanguage::russian, "ru_RU");
    // The verb and pronoun follow the item count too: 1 and 21 take the singular, 0, 2 and 5 the
    // plural.
    const std::array<const char*, 5> expected{
        "0 объектов лежат в корзине дольше 0 дней. Они будут удалены безвозвратно. Это действие нельзя отменить.",
        "1 объект лежит в корзине дольше 1 дня. Он будет удалён безвозвратно. Это действие нельзя отменить.",
        "2 объекта лежат в корзине дольше 2 дней. Они будут удалены безвозвратно. Это действие нельзя отменить.",
        "5 объектов лежат в корзине дольше 5 дней. Они будут удалены безвозвратно. Это действие нельзя отменить.",
        "21 объект лежит в корзине дольше 21 дня. Он будет удалён безвозвратно. Это действие нельзя отменить.",
    };
    for (std::size_t index = 0; index < sampleCounts.size(); ++index)
        EXPECT_EQ(L10n::EmptyTrash::olderMessage(sampleCounts[index], sampleCounts[index]), expected[index]);
    // 22 and 11 take different forms, although 11 also ends in one.
    EXPECT_EQ(L10n::Habits::scatterDuration(22), "Держаться подальше 22 секунды");
    EXPECT_EQ(L10n::Habits::scatterDuration(11), "Держаться подальше 11 секунд");
}

TEST_F(CountedTexts, MillionsTakeTheirOwnFormInFrenchSpanishAndPortuguese) {
    const struct {
        AppLanguage language;
        const char* locale;
        const char* ending;
    } cases[] = {{AppLanguage::french, "fr_FR", " d’invités"},
                 {AppLanguage::spanish, "es_ES", " de invitados"},
                 {AppLanguage::portuguese, "pt_BR", " de hóspedes"}};
    for (const auto& c : cases) {
        useLanguage(c.language, c.locale);
        // A million takes the form that joins the noun with de or d’.
        const std::string text = L10n::PestControl::guests(1'000'000);
        EXPECT_TRUE(text.ends_with(c.ending)) << text;
    }
}

TEST_F(CountedTexts, AMissingFormOrKeyFallsBack) {
    // English has no "few": its own text stands for every count it does not name.
    EXPECT_EQ(L10n::trCounted("rule.unit.days", 3, {}), "days");
    // An unknown key comes back as the key itself.
    EXPECT_EQ(L10n::trCounted("no.such.text", 1, {std::int64_t{1}}), "no.such.text");
}

} // namespace
} // namespace grubin
