/*
 * Checks TrashLocationOptions, two boolean members that both default to true. fromJson returns a
 * value rather than an optional and never fails. A document that is not an object, or a member
 * that is not a real JSON boolean, leaves that member at its default. Writing always emits both
 * keys in a fixed order, and equality and hashing are checked to agree.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "Models/TrashLocationOptions.hpp"

namespace grubin {
namespace {

TEST(TrashLocationOptions, LenientJson) {
    struct Case {
        const char* json;
        bool externalVolumes;
        bool iCloudDrive;
    };
    // null, a string and the number 0 are not booleans, so "includeICloudDrive" stays true in
    // those cases.
    const Case cases[] = {
        {"{}", true, true},
        {R"({"includeExternalVolumes":false})", false, true},
        {R"({"includeICloudDrive":null})", true, true},
        {R"({"includeICloudDrive":"no"})", true, true},
        {R"({"includeICloudDrive":0})", true, true},
        {R"({"includeICloudDrive":false,"other":1})", true, false},
        {R"({"includeExternalVolumes":false,"includeICloudDrive":false})", false, false},
        {"true", true, true},
        {"[]", true, true},
        {R"("x")", true, true},
    };
    for (const auto& c : cases) {
        const TrashLocationOptions options = TrashLocationOptions::fromJson(*parseJson(c.json));
        // The aggregate order is external volumes first, then iCloud Drive.
        EXPECT_EQ(options, (TrashLocationOptions{c.externalVolumes, c.iCloudDrive})) << c.json;
    }
}

TEST(TrashLocationOptions, RoundTripAndHashing) {
    EXPECT_EQ(dumpJson(TrashLocationOptions{}.toJson()), R"({"includeExternalVolumes":true,"includeICloudDrive":true})");
    // Unknown keys are dropped, so writing back emits only the two known members.
    EXPECT_EQ(dumpJson(TrashLocationOptions::fromJson(*parseJson(R"({"includeICloudDrive":false,"other":1})")).toJson()),
              R"({"includeExternalVolumes":true,"includeICloudDrive":false})");
    // All four combinations must survive a round trip through text.
    for (bool external : {false, true}) {
        for (bool iCloud : {false, true}) {
            const TrashLocationOptions options{external, iCloud};
            EXPECT_EQ(TrashLocationOptions::fromJson(*parseJson(dumpJson(options.toJson()))), options);
        }
    }
    // The duplicate {true, true} collapses, leaving three distinct values.
    std::unordered_set<TrashLocationOptions> set{{true, true}, {true, false}, {false, true}, {true, true}};
    EXPECT_EQ(set.size(), 3u);
}

} // namespace
} // namespace grubin
