#include <gtest/gtest.h>

#include <set>

#include "Models/AppSettings.hpp"

namespace grubin {
namespace {

AppSettings decode(const char* text) { return AppSettings::fromJson(parseJson(text).value()).value(); }

TEST(AppSettings, DecodesMemberByMemberOverTheDefaults) {
    EXPECT_EQ(decode("{}"), AppSettings::defaults());
    for (const char* text : {R"({"version":7})", R"({"version":0})", R"({"version":"1"})", R"({"general":null})",
                             R"({"extra":{"a":1}})"}) {
        EXPECT_EQ(decode(text), AppSettings::defaults()) << text;
    }
    EXPECT_EQ(AppSettings::fromJson(Json::array()), std::nullopt);
    EXPECT_EQ(AppSettings::fromJson(Json("settings")), std::nullopt);
}

TEST(AppSettings, OneBadRuleResetsOnlyTheRules) {
    AppSettings changed = AppSettings::defaults();
    changed.general.showTrashSizeInMenuBar = !changed.general.showTrashSizeInMenuBar;
    changed.quiet.duringCalls = false;
    Json json = changed.toJson();
    json["rules"].erase(json["rules"].begin());
    const AppSettings decoded = AppSettings::fromJson(json).value();
    EXPECT_EQ(decoded.rules, TrashRules::defaults());
    EXPECT_EQ(decoded.general, changed.general);
    EXPECT_EQ(decoded.quiet, changed.quiet);
}

TEST(AppSettings, NormalisationClampsHabitsAndQuietHours) {
    struct Case {
        const char* json;
        double scatterDuration;
        double scareSensitivity;
    };
    const Case cases[] = {
        {R"({"habits":{"scatterDuration":1000,"scareSensitivity":1.5}})", 300, 1.0},
        {R"({"habits":{"scatterDuration":2,"scareSensitivity":-0.2}})", 10, 0.0},
        {R"({"habits":{"scatterDuration":10,"scareSensitivity":0}})", 10, 0.0},
        {R"({"habits":{"scatterDuration":300,"scareSensitivity":1}})", 300, 1.0},
    };
    for (const auto& c : cases) {
        const AppSettings decoded = decode(c.json);
        EXPECT_EQ(decoded.habits.scatterDuration, c.scatterDuration) << c.json;
        EXPECT_EQ(decoded.habits.scareSensitivity, c.scareSensitivity) << c.json;
    }
    const AppSettings quiet = decode(R"({"quiet":{"duringCalls":true,"hours":{"isEnabled":true,"start":-5,"end":2000,"weekdays":[0,1,7,8]}}})");
    EXPECT_EQ(quiet.quiet.hours.start, 0);
    EXPECT_EQ(quiet.quiet.hours.end, 1439);
    EXPECT_EQ(quiet.quiet.hours.weekdays, (std::set<std::int64_t>{1, 7}));
}

TEST(AppSettings, RoundTripsWithSortedTopLevelKeys) {
    AppSettings settings = AppSettings::defaults();
    settings.general.desktopBinOrigin = Point{12, 34};
    settings.general.doNotDisturbHotKey = HotKey::fromJson(parseJson(R"({"keyCode":2,"modifiers":768,"display":"⇧⌘D"})").value());
    ASSERT_TRUE(settings.general.doNotDisturbHotKey);
    EXPECT_EQ(settings.normalized(), settings);
    const std::string text = dumpJson(settings.toJson());
    EXPECT_EQ(decode(text.c_str()), settings);
    const auto general = text.find("\"general\"");
    const auto guests = text.find("\"guests\"");
    const auto habits = text.find("\"habits\"");
    const auto quiet = text.find("\"quiet\"");
    const auto rules = text.find("\"rules\"");
    const auto version = text.find("\"version\"");
    EXPECT_TRUE(general < guests && guests < habits && habits < quiet && quiet < rules && rules < version);
    EXPECT_EQ(text.find("extra"), std::string::npos);

    AppSettings otherVersion = settings;
    otherVersion.version = 3;
    EXPECT_NE(otherVersion, settings);
    EXPECT_EQ(otherVersion.normalized(), settings);
}

} // namespace
} // namespace grubin
