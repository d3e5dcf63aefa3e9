/*
 * Checks the capacity board: how many lamp columns fit a width, how many lamps light for a booked
 * count, which lamp shows which glow, and that the label has the right wording and plural form in
 * each interface language, for both layouts.
 */
#include <gtest/gtest.h>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/CapacityBoard.hpp"

namespace grubin {
namespace {

// 217 points is the narrowest width in these cases that holds all 20 lamps; one point less drops
// to 19 columns. At 400 the count stays at 20, and at 8 or 0 it stays at 1, so the result always
// lies between 1 and 20.
TEST(CapacityBoard, LampsWrapIntoRowsOfEqualLength) {
    struct Case {
        double width;
        int columns;
    };
    for (const Case& c : {Case{217, 20}, Case{400, 20}, Case{216, 19}, Case{120, 11}, Case{8, 1}, Case{0, 1}})
        EXPECT_EQ(capacityLampColumns(c.width), c.columns) << c.width;
}

// The lit count is clamped to the 20 places: 25 lights 20 and -3 lights none. The label, though,
// is still built from the raw booked count. The third argument switches with the parity of the
// count so both layouts are covered.
TEST(CapacityBoard, LightsOneLampPerBookedPlace) {
    testing::OffscreenApplication application;
    ManualMainLoop loop;
    AnimationDriver animations(loop);
    struct Case {
        int booked;
        int lit;
    };
    for (const Case& c : {Case{0, 0}, Case{7, 7}, Case{20, 20}, Case{25, 20}, Case{-3, 0}}) {
        CapacityBoard board(animations, c.booked, c.booked % 2 == 0);
        EXPECT_EQ(board.litLamps(), c.lit) << c.booked;
        EXPECT_EQ(board.label().toStdString(), L10n::Guests::capacity(c.booked, 20));
    }
    CapacityBoard board(animations, 7);
    board.resize(300, 20);
    testing::renderWidget(board);
    // With 7 booked, lamps 0 to 6 glow amber, so index 6 is the last lit lamp and index 7 the
    // first one that is off.
    EXPECT_EQ(board.lamps()[6]->glow(), IndicatorLamp::Glow::amber);
    EXPECT_EQ(board.lamps()[7]->glow(), IndicatorLamp::Glow::off);
}

// The label counts its places: Russian writes "мест" for twenty, not the form for fractions.
TEST(CapacityBoard, TheLabelTakesTheFormOfItsCount) {
    testing::OffscreenApplication application;
    const testing::EnglishInterface english;
    ManualMainLoop loop;
    AnimationDriver animations(loop);
    const struct {
        AppLanguage language;
        const char* locale;
        const char* label;
    } cases[] = {{AppLanguage::english, "en_US", "14 of 20 places taken"},
                 {AppLanguage::russian, "ru_RU", "Занято 14 из 20 мест"},
                 {AppLanguage::german, "de_DE", "14 von 20 Plätzen belegt"}};
    for (const auto& c : cases) {
        // The interface language and the locale are switched for each case, and both layouts must
        // give the same label.
        testing::useInterfaceLanguage(c.language, c.locale);
        for (const bool stacked : {false, true})
            EXPECT_EQ(CapacityBoard(animations, 14, stacked).label().toStdString(), c.label);
    }
}

} // namespace
} // namespace grubin
