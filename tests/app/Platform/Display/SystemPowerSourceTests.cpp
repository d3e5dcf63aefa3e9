/*
 * Checks how SystemPowerSource builds a PowerReading from UPower, power-profiles-daemon and a
 * power-supply folder. Each parameterised case starts a private dbus-daemon, exports only the stub
 * objects it names on one connection, and writes a battery entry into a temporary folder if asked.
 * It then points a source at a second connection to the same bus and at that folder. The query
 * answers through a callback, so the test pumps Qt events and the ManualMainLoop until it fires.
 * Two more tests use a connection that reaches no bus: one expects the default reading, the other
 * destroys the source before the loop runs and expects no callback.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>

#include <fstream>

#include "Foundation/ManualMainLoop.hpp"
#include "Platform/Display/SystemPowerSource.hpp"
#include "Support/DBusSessionServer.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {

/// UPower's root object, as far as the program reads it.
class UPowerStub : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
    Q_PROPERTY(bool OnBattery READ onBattery)

public:
    // The flag is fixed at construction and read back by the exported OnBattery property.
    explicit UPowerStub(bool onBattery) : onBattery_(onBattery) {}
    bool onBattery() const { return onBattery_; }

private:
    bool onBattery_;
};

/// A UPower whose `OnBattery` is no Boolean.
class OddUPowerStub : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
    Q_PROPERTY(QString OnBattery READ onBattery)

public:
    // Exported as a string, so a reader expecting a Boolean gets the wrong type; the case using it
    // still expects the battery found in the files.
    QString onBattery() const { return QStringLiteral("yes"); }
};

/// power-profiles-daemon's object.
class PowerProfilesStub : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile READ activeProfile)

public:
    explicit PowerProfilesStub(QString profile) : profile_(std::move(profile)) {}
    QString activeProfile() const { return profile_; }

private:
    QString profile_;
};

namespace {

// none registers no UPower object at all; odd exports OddUPowerStub.
enum class UPower { none, onBattery, onMains, odd };

struct PowerCase {
    const char* name;
    UPower upower;
    // Without a value power-profiles-daemon is not registered; with one it becomes the exported
    // ActiveProfile.
    std::optional<const char*> profile;
    // When true, a BAT0 entry with type Battery and status Discharging is written to the folder.
    bool batteryInFiles;
    PowerReading reading;
};

class SystemPowerSourceTest : public ::testing::TestWithParam<PowerCase> {};

TEST_P(SystemPowerSourceTest, AsksTheServicesAndFallsBackToTheFiles) {
    const auto& c = GetParam();
    testing::DBusSessionServer daemon;
    // Without a daemon there is no bus to export on, so the case is skipped rather than failed.
    if (!daemon.isRunning()) GTEST_SKIP() << "dbus-daemon did not start";
    testing::QtTestApplication<QCoreApplication> application;
    {
        // Stubs and source use separate named connections, so the source's requests go through the
        // daemon to another peer.
        QDBusConnection stubs = QDBusConnection::connectToBus(QString::fromStdString(daemon.address()), "stubs");
        QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(daemon.address()), "client");
        ASSERT_TRUE(stubs.isConnected());
        UPowerStub onBattery(true);
        UPowerStub onMains(false);
        OddUPowerStub odd;
        // For none this still picks odd, but the pointer is only registered when a UPower is
        // wanted.
        QObject* upower = c.upower == UPower::onBattery ? static_cast<QObject*>(&onBattery)
                          : c.upower == UPower::onMains ? static_cast<QObject*>(&onMains)
                                                        : static_cast<QObject*>(&odd);
        if (c.upower != UPower::none) {
            // ExportAllProperties makes the Q_PROPERTY values readable over D-Bus; the well-known
            // name is claimed only after the object is in place.
            ASSERT_TRUE(stubs.registerObject("/org/freedesktop/UPower", upower, QDBusConnection::ExportAllProperties));
            ASSERT_TRUE(stubs.registerService("org.freedesktop.UPower"));
        }
        // Built in every case, with an empty profile when none is given, so it lives for the whole
        // block whether or not it is exported.
        PowerProfilesStub profiles(c.profile.value_or(""));
        if (c.profile) {
            ASSERT_TRUE(
                stubs.registerObject("/net/hadess/PowerProfiles", &profiles, QDBusConnection::ExportAllProperties));
            ASSERT_TRUE(stubs.registerService("net.hadess.PowerProfiles"));
        }
        grubin::testing::TemporaryFolder supplies;
        if (c.batteryInFiles) {
            std::filesystem::create_directories(supplies / "BAT0");
            std::ofstream(supplies / "BAT0" / "type") << "Battery\n";
            std::ofstream(supplies / "BAT0" / "status") << "Discharging\n";
        }

        ManualMainLoop loop;
        // The folder path replaces the system's power-supply folder, so the file fallback reads
        // only what this case wrote.
        SystemPowerSource source(client, loop, supplies.path());
        std::optional<PowerReading> reading;
        source.query([&](PowerReading answer) { reading = answer; });
        // pumpQtUntil alternates Qt event processing with loop.runPending, since the answer can
        // need both the D-Bus reply and a task on the manual loop.
        ASSERT_TRUE(testing::pumpQtUntil([&] { return reading.has_value(); }, [&] { loop.runPending(); }));
        EXPECT_EQ(*reading, c.reading) << c.name;
    }
    // The named connections are dropped only after the block, once the source, the stubs and every
    // QDBusConnection copy are gone.
    QDBusConnection::disconnectFromBus("stubs");
    QDBusConnection::disconnectFromBus("client");
}

// The mains case has a battery in the files yet expects none, so a UPower answer wins over the
// files; the odd case expects the battery from the files, so an answer of the wrong type is passed
// over. In these cases the first field is true only with the power-saver profile.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemPowerSourceTest,
    ::testing::Values(PowerCase{"on battery", UPower::onBattery, "balanced", false, {false, true}},
                      PowerCase{"saving power on mains", UPower::onMains, "power-saver", true, {true, false}},
                      PowerCase{"no services, a battery in the files", UPower::none, std::nullopt, true, {false, true}},
                      PowerCase{"no services, no battery", UPower::none, std::nullopt, false, {false, false}},
                      PowerCase{"an answer of another type", UPower::odd, "performance", true, {false, true}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_': "no services, no battery" becomes "no_services__no_battery".
        std::string name = info.param.name;
        for (auto& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(SystemPowerSource, WithoutABusTheFilesAnswer) {
    testing::QtTestApplication<QCoreApplication> application;
    // The path does not exist, so the connection fails and the source must answer from the files
    // alone.
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none");
    ASSERT_FALSE(none.isConnected());
    ManualMainLoop loop;
    {
        // The folder does not exist either, so nothing is found and the reading is PowerReading{}.
        SystemPowerSource source(none, loop, "/nonexistent/power_supply");
        std::optional<PowerReading> reading;
        source.query([&](PowerReading answer) { reading = answer; });
        ASSERT_TRUE(testing::pumpQtUntil([&] { return reading.has_value(); }, [&] { loop.runPending(); }));
        EXPECT_EQ(*reading, PowerReading{});
    }
    QDBusConnection::disconnectFromBus("none");
}

TEST(SystemPowerSource, AnAnswerAfterTheSourceIsGoneIsDropped) {
    testing::QtTestApplication<QCoreApplication> application;
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none");
    ManualMainLoop loop;
    bool answered = false;
    {
        // The source is destroyed at the end of this block with its answer still pending on the
        // loop.
        SystemPowerSource source(none, loop, "/nonexistent/power_supply");
        source.query([&](PowerReading) { answered = true; });
    }
    // Running the loop now would deliver that answer; the test expects the source's destruction to
    // have cut it off.
    loop.runPending();
    EXPECT_FALSE(answered);
    QDBusConnection::disconnectFromBus("none");
}

} // namespace
} // namespace grubin

#include "SystemPowerSourceTests.moc"
