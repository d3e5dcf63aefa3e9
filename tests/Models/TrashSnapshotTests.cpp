/*
 * Checks the value rules of the trash model types. A snapshot's oldest-item age clamps at zero,
 * and its free-space percentage clamps to the 0–100 range. Snapshot and location equality compare
 * every field, including item order. Location kinds round-trip through a one-key JSON object, and
 * an item's name is the last component of its path.
 */
#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

#include "Models/TrashSnapshot.hpp"

namespace grubin {
namespace {

TEST(TrashSnapshot, OldestItemAgeIsNeverNegative) {
    TrashSnapshot snapshot;
    // With no oldest item date there is no age at all, not an age of zero.
    EXPECT_EQ(snapshot.oldestItemAge(Date{1000}), std::nullopt);
    snapshot.oldestItemDate = Date{400};
    EXPECT_EQ(snapshot.oldestItemAge(Date{1000}), 600.0);
    // Now at 100 with the item at 400 would give -300; the age is expected to clamp to 0.
    EXPECT_EQ(snapshot.oldestItemAge(Date{100}), 0.0);
    // A NaN time also yields 0, so no NaN age reaches callers.
    EXPECT_EQ(snapshot.oldestItemAge(Date{std::numeric_limits<double>::quiet_NaN()}), 0.0);
}

TEST(TrashSnapshot, FreeSpacePercent) {
    struct Case {
        std::optional<std::int64_t> available, total;
        std::optional<double> percent;
    };
    // Worked cases: 250 of 1000 gives 25, 600 of 500 is capped at 100, and -5 is floored at 0. A
    // zero or negative total, or either side missing, gives no percentage instead of a division.
    const Case cases[] = {
        {0, 500, 0.0},          {600, 500, 100.0},          {250, 1000, 25.0}, {-5, 100, 0.0},
        {10, 0, std::nullopt},  {10, -1, std::nullopt},     {std::nullopt, 100, std::nullopt},
        {10, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        TrashSnapshot snapshot;
        snapshot.startupVolumeAvailableBytes = c.available;
        snapshot.startupVolumeTotalBytes = c.total;
        EXPECT_EQ(snapshot.freeSpacePercent(), c.percent);
    }
}

TEST(TrashSnapshot, EqualityIncludesTimeAndOrder) {
    const TrashItem big{"/t/files/big", 900, Date{5}, false};
    const TrashItem small{"/t/files/small", 10, std::nullopt, true};
    TrashSnapshot a;
    a.itemCount = 2;
    a.largestItems = {big, small};
    TrashSnapshot b = a;
    EXPECT_EQ(a, b);
    b.scannedAt = Date{1};
    EXPECT_NE(a, b);
    b = a;
    // The same items in swapped order must compare unequal, so largest-items order is part of
    // equality.
    b.largestItems = {small, big};
    EXPECT_NE(a, b);
    EXPECT_EQ(TrashSnapshot::empty(), TrashSnapshot::empty());
    EXPECT_TRUE(TrashSnapshot::empty().isEmpty());
}

TEST(TrashLocationKind, VolumeNamesAreCaseSensitive) {
    EXPECT_NE(TrashLocationKind::volume("Backup"), TrashLocationKind::volume("backup"));
    const TrashLocation home{TrashLocationKind::home(), "/t"};
    const TrashLocation volume{TrashLocationKind::volume("t"), "/t"};
    EXPECT_NE(home, volume);
    // Home listed twice still leaves two entries, which needs hashing to agree with equality and
    // keep home apart from a volume with the same path.
    std::unordered_set<TrashLocation> set{home, volume, home};
    EXPECT_EQ(set.size(), 2u);
}

TEST(TrashLocationKind, JsonForm) {
    struct Case {
        const char* json;
        std::optional<TrashLocationKind> kind;
        const char* error;
    };
    const char* keysError = "Invalid number of keys found, expected one.";
    // A key beside one recognized key is ignored, while zero or two recognized keys give the keys
    // error. A volume without a string name fails, and nullptr marks a message left unchecked.
    const Case cases[] = {
        {R"({"home":{}})", TrashLocationKind::home(), ""},
        {R"({"home":{},"other":1})", TrashLocationKind::home(), ""},
        {R"({"iCloudDrive":{}})", TrashLocationKind::iCloudDrive(), ""},
        {R"({"volume":{"name":"Stick","x":1}})", TrashLocationKind::volume("Stick"), ""},
        {R"({})", std::nullopt, keysError},
        {R"({"home":{},"iCloudDrive":{}})", std::nullopt, keysError},
        {R"({"volume":{}})", std::nullopt, nullptr},
        {R"({"volume":{"name":3}})", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(TrashLocationKind::fromJson(parseJson(c.json).value(), &error), c.kind) << c.json;
        if (c.error && *c.error) {
            EXPECT_EQ(error, c.error) << c.json;
        }
        if (c.kind) {
            // Every parsed kind must survive a toJson then fromJson round trip.
            EXPECT_EQ(TrashLocationKind::fromJson(c.kind->toJson()), c.kind);
        }
    }
}

TEST(TrashItem, NameIsTheLastComponent) {
    EXPECT_EQ((TrashItem{"/home/u/.local/share/Trash/files/Photos", 0, {}, true}).name(), "Photos");
    // A trailing slash must not yield an empty name.
    EXPECT_EQ((TrashItem{"/home/u/.local/share/Trash/files/Photos/", 0, {}, true}).name(), "Photos");
}

} // namespace
} // namespace grubin
