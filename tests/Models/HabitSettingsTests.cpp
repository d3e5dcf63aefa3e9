#include <gtest/gtest.h>

#include <unordered_set>

#include "Models/HabitSettings.hpp"

namespace grubin {
namespace {

// A new member, a changed default or a different key order breaks this exact comparison.
// growthInterval is written as its raw number of seconds, not as a case name.
TEST(HabitSettings, DefaultsAreWrittenAsStored) {
    EXPECT_EQ(dumpJson(HabitSettings{}.toJson()),
              R"({"clickStartles":true,"cursorScare":true,"energySaver":true,"gatheringPlace":"dockTrash",)"
              R"("growth":"gradual","growthInterval":3600,"hideFromScreenCapture":false,"hoverScatters":true,)"
              R"("mosquitoesSeekCursor":true,"nocturnalRhythm":true,"roamingArea":"allDisplays","scareSensitivity":0.5,)"
              R"("scatterDuration":45,"scouts":true,"showOverFullScreenApps":false,"smoothAnimation":false})");
}

// Each case is read on its own. A member with the wrong JSON type or an unknown raw value keeps
// its default, and well-formed members beside it are still taken. growthInterval accepts only a
// number equal to a known raw value, so 600, the string "3600" and 900.5 are rejected, while
// 7200.0 counts as twoHours. Enumeration strings match case-sensitively. Ranges are not checked on
// reading: a scatterDuration of 5 and a sensitivity of -1 survive here.
TEST(HabitSettings, LenientMembers) {
    struct Case {
        const char* json;
        HabitSettings expected;
    };
    // with() starts from defaults and applies one change, so each expected value differs from the
    // defaults only where the lambda says.
    auto with = [](auto change) {
        HabitSettings habits;
        change(habits);
        return habits;
    };
    const Case cases[] = {
        {"{}", {}},
        {"[]", {}},
        {"null", {}},
        {R"({"growthInterval":600})", {}},
        {R"({"growthInterval":"3600"})", {}},
        {R"({"growthInterval":900.5})", {}},
        {R"({"growthInterval":900})", with([](auto& h) { h.growthInterval = GrowthInterval::fifteenMinutes; })},
        {R"({"growthInterval":7200.0})", with([](auto& h) { h.growthInterval = GrowthInterval::twoHours; })},
        {R"({"growth":"AllAtOnce"})", {}},
        {R"({"growth":"allAtOnce","roamingArea":"gatheringDisplay","gatheringPlace":"desktopBin"})", with([](auto& h) {
             h.growth = PopulationGrowth::allAtOnce;
             h.roamingArea = RoamingArea::gatheringDisplay;
             h.gatheringPlace = GatheringPlace::desktopBin;
         })},
        {R"({"scatterDuration":5,"scareSensitivity":-1})", with([](auto& h) {
             h.scatterDuration = 5;
             h.scareSensitivity = -1;
         })},
        {R"({"scatterDuration":"45","scareSensitivity":true,"scouts":0,"energySaver":null,"smoothAnimation":true,"x":1})",
         with([](auto& h) { h.smoothAnimation = true; })},
        {R"({"scatterDuration":1e999})", {}},
    };
    for (const auto& c : cases) {
        const auto parsed = parseJson(c.json);
        // If the text does not parse, the expectation is the defaults. So the 1e999 case passes
        // whether the parser refuses it or fromJson rejects the member.
        const HabitSettings habits = parsed ? HabitSettings::fromJson(*parsed) : HabitSettings{};
        EXPECT_EQ(habits, c.expected) << c.json;
    }
}

// normalized() clamps scareSensitivity into 0...1 and scatterDuration into 10...300. In-range
// values, including the fractional 61.5, pass through unchanged. nocturnalRhythm is set to false
// to show that other members are not reset. Applying normalized() a second time must change
// nothing.
TEST(HabitSettings, NormalizationClampsTheTwoRanges) {
    struct Case {
        double sensitivity, duration, wantSensitivity, wantDuration;
    };
    const Case cases[] = {
        {1.5, 1000, 1.0, 300}, {-0.2, 2, 0.0, 10}, {-1, 5, 0.0, 10}, {0, 10, 0, 10}, {1, 300, 1, 300}, {0.3, 61.5, 0.3, 61.5},
    };
    for (const auto& c : cases) {
        HabitSettings habits;
        habits.scareSensitivity = c.sensitivity;
        habits.scatterDuration = c.duration;
        habits.nocturnalRhythm = false;
        const HabitSettings normalized = habits.normalized();
        EXPECT_EQ(normalized.scareSensitivity, c.wantSensitivity);
        EXPECT_EQ(normalized.scatterDuration, c.wantDuration);
        EXPECT_FALSE(normalized.nocturnalRhythm);
        EXPECT_EQ(normalized.normalized(), normalized);
    }
}

// 0.1 + 0.2 is not exactly 0.3, and 299.999 is fractional, so the round trip shows doubles are
// written precisely enough to read back equal. thirtyMinutes is written as 1800. The set holds a
// duplicate yet ends with two elements, so hashing agrees with equality.
TEST(HabitSettings, RoundTripAndHashing) {
    HabitSettings habits;
    habits.growth = PopulationGrowth::allAtOnce;
    habits.growthInterval = GrowthInterval::thirtyMinutes;
    habits.scareSensitivity = 0.1 + 0.2;
    habits.scatterDuration = 299.999;
    habits.hideFromScreenCapture = true;
    const std::string text = dumpJson(habits.toJson());
    EXPECT_NE(text.find(R"("growthInterval":1800)"), std::string::npos);
    EXPECT_EQ(HabitSettings::fromJson(*parseJson(text)), habits);

    std::unordered_set<HabitSettings> set{habits, HabitSettings{}, habits};
    EXPECT_EQ(set.size(), 2u);
}

// fromRawValue gives an empty optional for 600, which is not a case. readRawValue refuses a JSON
// string even when it holds a valid number. seconds() returns the raw value as a double, so
// fifteenMinutes gives 900.0.
TEST(HabitSettings, EnumerationRawValues) {
    EXPECT_EQ(fromRawValue<GrowthInterval>(3600), GrowthInterval::oneHour);
    EXPECT_EQ(fromRawValue<GrowthInterval>(600), std::nullopt);
    EXPECT_EQ(rawValueJson(GrowthInterval::twoHours), Json(7200));
    EXPECT_EQ(readRawValue<GrowthInterval>(Json("900")), std::nullopt);
    EXPECT_EQ(seconds(GrowthInterval::fifteenMinutes), 900.0);
    EXPECT_EQ(populationGrowthWaves, 4);
    EXPECT_EQ(fromRawValue<RoamingArea>("gatheringDisplay"), RoamingArea::gatheringDisplay);
    EXPECT_EQ(fromRawValue<GatheringPlace>("DockTrash"), std::nullopt);
    EXPECT_EQ(allCases<PopulationGrowth>().front(), PopulationGrowth::allAtOnce);
}

} // namespace
} // namespace grubin
