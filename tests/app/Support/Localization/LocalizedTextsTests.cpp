/*
 * Checks that the accessors taking an enum value, a count or formatted values return the same text
 * as tr with the matching key. Comparing against tr instead of fixed strings tests the mapping
 * from accessor to key apart from any translation. The fixture pins English before and after each
 * test because the language is process-wide. Every language is resolved with an environment that
 * reports nothing.
 */
#include <gtest/gtest.h>

#include "Support/Localization/L10n.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {
namespace {

class L10nAccessors : public ::testing::Test {
protected:
    void SetUp() override { use(AppLanguage::english); }
    void TearDown() override { use(AppLanguage::english); }
    // Languages are set with an environment that reports no variable, so the host's locale never
    // affects a test.
    static void use(AppLanguage language) {
        L10n::setLanguage(language, [](const char*) -> std::optional<std::string> { return std::nullopt; });
    }
};

TEST_F(L10nAccessors, TextsChosenByAValueLookUpTheirRawValue) {
    // Korean is used alongside English, so an accessor that returned a fixed English string
    // instead of looking up its key would fail.
    for (AppLanguage language : {AppLanguage::english, AppLanguage::korean}) {
        use(language);
        // The interval key is built from the value's raw value: one hour reads "interval.3600".
        EXPECT_EQ(L10n::Rules::interval(GrowthInterval::oneHour), L10n::tr("interval.3600"));
        EXPECT_EQ(L10n::Species::habit(InsectSpecies::stagBeetle), L10n::tr("species.stagBeetle.habit"));
        EXPECT_EQ(L10n::Species::name(InsectSpecies::mothFly), L10n::tr("species.mothFly"));
        EXPECT_EQ(L10n::Size::shortName(InsectSize::large), L10n::tr("size.large"));
        EXPECT_EQ(L10n::Size::full(InsectSize::large), L10n::tr("size.large.full"));
        EXPECT_EQ(L10n::Habits::place(GatheringPlace::desktopBin), L10n::tr("place.desktopBin"));
        EXPECT_EQ(L10n::Habits::roaming(RoamingArea::gatheringDisplay), L10n::tr("roaming.gatheringDisplay"));
        EXPECT_EQ(L10n::Habits::roaming(), L10n::tr("habits.roaming"));
        EXPECT_EQ(L10n::Rules::title(RuleKind::lowDiskSpace), L10n::tr("rule.lowDiskSpace"));
        EXPECT_EQ(L10n::Rules::preset(SizePreset::hoarder), L10n::tr("preset.hoarder"));
        EXPECT_EQ(L10n::PestControl::plate(Extermination::fire), L10n::tr("pest.plate.fire"));
        // The title and help for an Extermination must equal the Action texts, not texts of their
        // own.
        EXPECT_EQ(L10n::PestControl::title(Extermination::fire), L10n::Action::torch());
        EXPECT_EQ(L10n::PestControl::title(Extermination::spray), L10n::Action::spray());
        EXPECT_EQ(L10n::PestControl::help(Extermination::fire), L10n::Action::torchHelp());
        EXPECT_EQ(L10n::PestControl::title(), L10n::tr("pest.title"));
    }
}

// These accessors read keys that do not follow their namespace and name. For example,
// Action::pauseOneHour reads "pause.oneHour" and Stats::meter reads "meter.caption".
TEST_F(L10nAccessors, KeysAndNamespacesThatDiffer) {
    EXPECT_EQ(L10n::Action::pauseOneHour(), L10n::tr("pause.oneHour"));
    EXPECT_EQ(L10n::Stats::meter(), L10n::tr("meter.caption"));
    EXPECT_EQ(L10n::Habits::siteEstimatedWithoutPanel(), L10n::tr("site.estimated.noPanel"));
    EXPECT_EQ(L10n::Action::emptyTrashMenu(), L10n::tr("menu.emptyTrash"));
    EXPECT_EQ(L10n::PestControl::capacity(), L10n::tr("pest.spec.capacity"));
    EXPECT_EQ(L10n::PestControl::guests(60), "60 guests");
    // Only 12 is passed. The "of 60" comes from the accessor itself.
    EXPECT_EQ(L10n::Gourd::occupancy(12), "12 of 60");
}

TEST_F(L10nAccessors, FormattedTextsTakeTheirValuesInOrder) {
    // Values fill the text in argument order: the size text first, then the item count.
    EXPECT_EQ(L10n::EmptyTrash::message("1.2 MB", 3), "1.2 MB in 3 items will be deleted for good. You can't undo this.");
    EXPECT_EQ(L10n::EmptyTrash::olderMessage(4, 30),
              "4 items have been in the Trash for more than 30 days. They will be deleted for good. You can't undo this.");
    EXPECT_EQ(L10n::About::version("1.4", "212"), "Version 1.4 (212)");
    // 1500 is grouped as "1,500", the same way integers in formatted texts are grouped.
    EXPECT_EQ(L10n::Status::occupied(1500), "Guests in the house: 1,500");
}

TEST_F(L10nAccessors, SizesTakeTheUnitOfTheirPower) {
    // The power picks the unit: 1 and below give kB, 2 gives MB, 3 gives GB, and 4 and above give
    // TB. The values -3 and 5 test both clamped ends.
    const std::pair<std::int64_t, const char*> cases[] = {
        {-3, "7 kB"}, {0, "7 kB"}, {1, "7 kB"}, {2, "7 MB"}, {3, "7 GB"}, {4, "7 TB"}, {5, "7 TB"},
    };
    for (const auto& [power, expected] : cases) EXPECT_EQ(L10n::Units::size("7", power), expected) << power;
    EXPECT_EQ(L10n::Units::megabytes(), "MB");
}

TEST_F(L10nAccessors, SharedRulesAreSevenInEveryLanguage) {
    // The keys are listed in the order sharedRules must return its seven texts.
    const char* keys[] = {"pest.rule.reach",   "pest.rule.oneAtATime", "pest.rule.recharge", "pest.rule.reprieve",
                          "pest.rule.shoo",    "pest.rule.gourd",      "pest.rule.sounds"};
    for (AppLanguage language : spokenLanguages()) {
        use(language);
        const std::vector<std::string> rules = L10n::PestControl::sharedRules();
        ASSERT_EQ(rules.size(), 7u) << rawValue(language);
        for (std::size_t index = 0; index < rules.size(); ++index) {
            EXPECT_EQ(rules[index], L10n::tr(keys[index])) << rawValue(language);
            // A rule equal to its key means the lookup missed, because tr returns the key itself
            // for a missing entry.
            EXPECT_NE(rules[index], keys[index]) << rawValue(language);
        }
    }
}

} // namespace
} // namespace grubin
