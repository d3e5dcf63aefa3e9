/*
 * Tests how FinderPreferences reads the desktop's trash-cleanup settings, and how a
 * GSettingsReader watch hears changes, using a GSettings source that TestSettings builds from
 * schema XML compiled in a temporary folder over an in-memory backend. Each test checks isReady
 * before it reads anything. Values written through TestSettings are read back at once. A watch
 * callback runs only after deliverChanges drains the default main context.
 */
#include <gtest/gtest.h>

#include "GSettingsTestSupport.hpp"
#include "Platform/System/FinderPreferences.hpp"

namespace grubin {
namespace {

TEST(FinderPreferences, FollowsTheDesktopsPrivacySettings) {
    testing::TestSettings settings(testing::privacySchema);
    ASSERT_TRUE(settings.isReady());
    EXPECT_FALSE(FinderPreferences::removesOldTrashItems(settings.source()));
    // Before anything is written, the reads give the schema defaults: false and 30.
    EXPECT_EQ(FinderPreferences::oldFilesAge(settings.source()), 30u);

    // Each write is synced before it returns, so the next reads see true and 7 without running the
    // main context.
    settings.setBoolean("org.gnome.desktop.privacy", "remove-old-trash-files", true);
    settings.setUnsigned("org.gnome.desktop.privacy", "old-files-age", 7);
    EXPECT_TRUE(FinderPreferences::removesOldTrashItems(settings.source()));
    EXPECT_EQ(FinderPreferences::oldFilesAge(settings.source()), 7u);
}

// A schema under another id means no preference: false and no age at all, rather than a default
// value.
TEST(FinderPreferences, NoSchemaOrKeysOfAnotherKindMeanNoPreference) {
    testing::TestSettings withoutSchema(R"(<schema id="org.example.other" path="/org/example/other/"/>)");
    ASSERT_TRUE(withoutSchema.isReady());
    EXPECT_FALSE(FinderPreferences::removesOldTrashItems(withoutSchema.source()));
    EXPECT_EQ(FinderPreferences::oldFilesAge(withoutSchema.source()), std::nullopt);

    // The keys exist, but as a string and a signed integer. Both are treated as absent, even
    // though the age default of 30 would fit.
    testing::TestSettings otherTypes(R"(
      <schema id="org.gnome.desktop.privacy" path="/org/gnome/desktop/privacy/">
        <key name="remove-old-trash-files" type="s"><default>'yes'</default></key>
        <key name="old-files-age" type="i"><default>30</default></key>
      </schema>)");
    ASSERT_TRUE(otherTypes.isReady());
    EXPECT_FALSE(FinderPreferences::removesOldTrashItems(otherTypes.source()));
    EXPECT_EQ(FinderPreferences::oldFilesAge(otherTypes.source()), std::nullopt);

    // A schema without a path cannot be opened for reading here, so its default of true is not
    // reported.
    testing::TestSettings relocatable(R"(<schema id="org.gnome.desktop.privacy">
        <key name="remove-old-trash-files" type="b"><default>true</default></key></schema>)");
    ASSERT_TRUE(relocatable.isReady());
    EXPECT_FALSE(FinderPreferences::removesOldTrashItems(relocatable.source()));
}

TEST(GSettingsReader, AWatchHearsEachChangeOfItsKey) {
    testing::TestSettings settings(testing::notificationsSchema);
    ASSERT_TRUE(settings.isReady());
    auto reader = GSettingsReader::open("org.gnome.desktop.notifications", settings.source());
    ASSERT_TRUE(reader);
    int changes = 0;
    // The returned connection keeps the watch alive. Resetting it further down ends the watch.
    auto connection = reader->watch("show-banners", [&] { ++changes; });
    // A watch on a key the schema lacks is made and kept, beside the real one.
    auto none = reader->watch("no-such-key", [] {});
    settings.setBoolean("org.gnome.desktop.notifications", "show-banners", false);
    // The change notification is queued on the main context and only reaches the callback here,
    // giving a count of 1.
    testing::TestSettings::deliverChanges();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(reader->boolean("show-banners"), false);

    // With the connection gone, the next change is not counted, so the count stays at 1.
    connection.reset();
    settings.setBoolean("org.gnome.desktop.notifications", "show-banners", true);
    testing::TestSettings::deliverChanges();
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace grubin
