/*
 * Checks that DesktopTrashSettings turns the desktop's privacy keys into a retention in days, and
 * that GSettingsReader watches single keys. Retention is empty while cleaning is off. It is 30
 * days when cleaning is on and no age is set, and otherwise the stored age. A watch calls back
 * once per delivered change until its handle is reset. open gives null when the schema is missing
 * or has no fixed path, and keys of an unexpected type read as cleaning off.
 */
#include <gtest/gtest.h>

#include "GSettingsTestSupport.hpp"
#include "Platform/System/DesktopTrashSettings.hpp"

namespace grubin {
namespace {

TEST(DesktopTrashSettings, FollowTheDesktopsPrivacySettingsAsTheyChange) {
    testing::TestSettings settings(testing::privacySchema);
    ASSERT_TRUE(settings.isReady());
    auto desktop = DesktopTrashSettings::open(settings.source());
    ASSERT_TRUE(desktop);
    int changes = 0;
    auto watching = desktop->watch([&] { ++changes; });
    // The schema's defaults leave cleaning off, so there is no retention yet.
    EXPECT_EQ(desktop->retentionDays(), std::nullopt);

    settings.setBoolean(DesktopTrashSettings::schemaID, "remove-old-trash-files", true);
    // Callbacks arrive only once the pending changes are delivered, so counts are checked after
    // each delivery.
    testing::TestSettings::deliverChanges();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(desktop->retentionDays(), 30);

    settings.setUnsigned(DesktopTrashSettings::schemaID, "old-files-age", 7);
    testing::TestSettings::deliverChanges();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(desktop->retentionDays(), 7);

    // Resetting the handle stops callbacks, yet retentionDays still reads the current value, as
    // the last check shows.
    watching.reset();
    settings.setBoolean(DesktopTrashSettings::schemaID, "remove-old-trash-files", false);
    testing::TestSettings::deliverChanges();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(desktop->retentionDays(), std::nullopt);
}

TEST(DesktopTrashSettings, NoSchemaOrKeysOfAnotherKindKeepTodaysBehaviour) {
    testing::TestSettings withoutSchema(R"(<schema id="org.example.other" path="/org/example/other/"/>)");
    ASSERT_TRUE(withoutSchema.isReady());
    EXPECT_EQ(DesktopTrashSettings::open(withoutSchema.source()), nullptr);

    // A string switch and a signed age are not read, so retention stays empty.
    testing::TestSettings otherTypes(R"(
      <schema id="org.gnome.desktop.privacy" path="/org/gnome/desktop/privacy/">
        <key name="remove-old-trash-files" type="s"><default>'yes'</default></key>
        <key name="old-files-age" type="i"><default>30</default></key>
      </schema>)");
    ASSERT_TRUE(otherTypes.isReady());
    EXPECT_EQ(DesktopTrashSettings::open(otherTypes.source())->retentionDays(), std::nullopt);

    // Cleaning switched on without the age key: GNOME's default age.
    testing::TestSettings withoutAge(R"(
      <schema id="org.gnome.desktop.privacy" path="/org/gnome/desktop/privacy/">
        <key name="remove-old-trash-files" type="b"><default>true</default></key>
      </schema>)");
    ASSERT_TRUE(withoutAge.isReady());
    EXPECT_EQ(DesktopTrashSettings::open(withoutAge.source())->retentionDays(), 30);

    // A schema without a path cannot be opened as the desktop's, so open refuses it.
    testing::TestSettings relocatable(R"(<schema id="org.gnome.desktop.privacy">
        <key name="remove-old-trash-files" type="b"><default>true</default></key></schema>)");
    ASSERT_TRUE(relocatable.isReady());
    EXPECT_EQ(DesktopTrashSettings::open(relocatable.source()), nullptr);
}

TEST(GSettingsReader, AWatchHearsEachChangeOfItsKey) {
    testing::TestSettings settings(testing::notificationsSchema);
    ASSERT_TRUE(settings.isReady());
    auto reader = GSettingsReader::open("org.gnome.desktop.notifications", settings.source());
    ASSERT_TRUE(reader);
    int changes = 0;
    auto connection = reader->watch("show-banners", [&] { ++changes; });
    // Watching a key the schema lacks must not fail; the handle is kept to show it harms nothing.
    auto none = reader->watch("no-such-key", [] {});
    settings.setBoolean("org.gnome.desktop.notifications", "show-banners", false);
    testing::TestSettings::deliverChanges();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(reader->boolean("show-banners"), false);

    connection.reset();
    settings.setBoolean("org.gnome.desktop.notifications", "show-banners", true);
    testing::TestSettings::deliverChanges();
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace grubin
