#include <gtest/gtest.h>

#include <unordered_set>

#include "Models/GeneralSettings.hpp"

namespace grubin {
namespace {

const HotKey sampleHotKey{2, 0x1900, "\u2303\u2325\u2318D"};

TEST(GeneralSettings, WrittenAsStored) {
    EXPECT_EQ(dumpJson(GeneralSettings{}.toJson()),
              R"({"anonymousStatistics":true,"confirmBeforeEmptying":true,"garbageTruck":true,"garbageTruckSound":true,)"
              R"("hasCompletedOnboarding":false,"language":"system","playSounds":true,"showMenuBarIcon":true,)"
              R"("showTrashSizeInMenuBar":false,"trashLocations":{"includeExternalVolumes":true,"includeICloudDrive":true}})");

    GeneralSettings general;
    general.doNotDisturbHotKey = sampleHotKey;
    general.desktopBinOrigin = Point{120, 80.5};
    general.language = AppLanguage::portuguese;
    EXPECT_EQ(dumpJson(general.toJson()),
              R"({"anonymousStatistics":true,"confirmBeforeEmptying":true,"desktopBinOrigin":[120,80.5],)"
              R"("doNotDisturbHotKey":{"display":"⌃⌥⌘D","keyCode":2,"modifiers":6400},"garbageTruck":true,)"
              R"("garbageTruckSound":true,"hasCompletedOnboarding":false,"language":"pt-BR","playSounds":true,)"
              R"("showMenuBarIcon":true,"showTrashSizeInMenuBar":false,)"
              R"("trashLocations":{"includeExternalVolumes":true,"includeICloudDrive":true}})");
    EXPECT_EQ(GeneralSettings::fromJson(*parseJson(dumpJson(general.toJson()))), general);
}

TEST(GeneralSettings, LenientMembers) {
    struct Case {
        const char* json;
        GeneralSettings expected;
    };
    auto with = [](auto change) {
        GeneralSettings general;
        change(general);
        return general;
    };
    const Case cases[] = {
        {"{}", {}},
        {"true", {}},
        {R"({"language":"it"})", {}},
        {R"({"language":"EN"})", {}},
        {R"({"language":"pt-BR"})", with([](auto& g) { g.language = AppLanguage::portuguese; })},
        {R"({"doNotDisturbHotKey":{"keyCode":2,"modifiers":256},"playSounds":false})",
         with([](auto& g) { g.playSounds = false; })},
        {R"({"doNotDisturbHotKey":null,"garbageTruck":false})", with([](auto& g) { g.garbageTruck = false; })},
        {R"({"doNotDisturbHotKey":{"keyCode":2,"modifiers":6400,"display":"⌃⌥⌘D"}})",
         with([](auto& g) { g.doNotDisturbHotKey = sampleHotKey; })},
        {R"({"desktopBinOrigin":[120,80]})", with([](auto& g) { g.desktopBinOrigin = Point{120, 80}; })},
        {R"({"desktopBinOrigin":[-12.5,0.0]})", with([](auto& g) { g.desktopBinOrigin = Point{-12.5, 0}; })},
        {R"({"desktopBinOrigin":{"x":120,"y":80}})", {}},
        {R"({"desktopBinOrigin":[120]})", {}},
        {R"({"desktopBinOrigin":[120,80,3]})", {}},
        {R"({"desktopBinOrigin":[120,"80"]})", {}},
        {R"({"desktopBinOrigin":[null,null]})", {}},
        {R"({"trashLocations":[],"hasCompletedOnboarding":true})", with([](auto& g) { g.hasCompletedOnboarding = true; })},
        {R"({"trashLocations":{"includeICloudDrive":false},"showMenuBarIcon":"no"})",
         with([](auto& g) { g.trashLocations.includeICloudDrive = false; })},
    };
    for (const auto& c : cases) EXPECT_EQ(GeneralSettings::fromJson(*parseJson(c.json)), c.expected) << c.json;
}

TEST(GeneralSettings, AbsentOptionalsAreNeverWritten) {
    GeneralSettings general;
    general.anonymousStatistics = false;
    const std::string text = dumpJson(general.toJson());
    EXPECT_EQ(text.find("doNotDisturbHotKey"), std::string::npos);
    EXPECT_EQ(text.find("desktopBinOrigin"), std::string::npos);
    EXPECT_EQ(text.find("null"), std::string::npos);
    EXPECT_EQ(GeneralSettings::fromJson(*parseJson(text)), general);
}

TEST(GeneralSettings, EqualityAndHashing) {
    GeneralSettings withKey;
    withKey.doNotDisturbHotKey = sampleHotKey;
    GeneralSettings otherDisplay = withKey;
    otherDisplay.doNotDisturbHotKey->display = "D";
    GeneralSettings withOrigin;
    withOrigin.desktopBinOrigin = Point{0, 0};
    EXPECT_NE(withKey, otherDisplay);
    EXPECT_NE(withOrigin, GeneralSettings{});

    std::unordered_set<GeneralSettings> set{withKey, otherDisplay, withOrigin, GeneralSettings{}, withKey};
    EXPECT_EQ(set.size(), 4u);
}

} // namespace
} // namespace grubin
