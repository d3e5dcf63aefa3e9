#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <chrono>
#include <utility>
#include <vector>

#include "Overlay/SessionSignals.hpp"
#include "Support/DBusSessionServer.hpp"
#include "Support/QtTestApplication.hpp"

namespace grubin {
namespace {

/// Sends a signal and waits until the bus has it, so what is sent later arrives later.
void sendSignal(QDBusConnection& connection, const QString& path, const QString& interface, const QString& name,
                bool value) {
    QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
    message << value;
    connection.send(message);
    connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
}

// Lock, saver and sleep signals count only from the bus name of their service: anyone else on
// the bus may send the same signal, and it must not pause or wake the overlay.
TEST(SessionSignals, CountOnlyFromTheirServicesName) {
    testing::DBusSessionServer daemon;
    if (!daemon.isRunning()) GTEST_SKIP() << "dbus-daemon did not start";
    testing::QtTestApplication<QCoreApplication> application;
    {
        const QString address = QString::fromStdString(daemon.address());
        QDBusConnection saver = QDBusConnection::connectToBus(address, "saver");
        QDBusConnection login = QDBusConnection::connectToBus(address, "login");
        QDBusConnection intruder = QDBusConnection::connectToBus(address, "intruder");
        QDBusConnection client = QDBusConnection::connectToBus(address, "client");
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(saver.registerService(SessionSignals::freedesktopSaverService));
        ASSERT_TRUE(saver.registerService(SessionSignals::gnomeSaverService));
        ASSERT_TRUE(login.registerService(SessionSignals::loginService));

        // The private bus stands in for both the system and the session bus.
        SessionSignals signals(client, client);
        std::vector<std::pair<QString, bool>> saverChanges;
        std::vector<bool> sleeps;
        signals.onSaverActive = [&](const QString& service, bool active) { saverChanges.emplace_back(service, active); };
        signals.onSystemSleep = [&](bool sleeping) { sleeps.push_back(sleeping); };
        // The match rules are in place once a round trip of the client has passed.
        client.interface()->isServiceRegistered(SessionSignals::loginService);

        sendSignal(intruder, "/org/freedesktop/ScreenSaver", SessionSignals::freedesktopSaverService, "ActiveChanged",
                   true);
        sendSignal(intruder, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", true);
        sendSignal(intruder, "/org/gnome/ScreenSaver", SessionSignals::gnomeSaverService, "ActiveChanged", false);
        sendSignal(saver, "/org/freedesktop/ScreenSaver", SessionSignals::freedesktopSaverService, "ActiveChanged",
                   false);
        sendSignal(saver, "/org/gnome/ScreenSaver", SessionSignals::gnomeSaverService, "ActiveChanged", true);
        sendSignal(login, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", false);
        ASSERT_TRUE(testing::pumpQtUntil([&] { return saverChanges.size() == 2 && !sleeps.empty(); },
                                         [] {}, std::chrono::seconds(60)));
        EXPECT_EQ(saverChanges, (std::vector<std::pair<QString, bool>>{{SessionSignals::freedesktopSaverService, false},
                                                                       {SessionSignals::gnomeSaverService, true}}));
        EXPECT_EQ(sleeps, std::vector<bool>{false});
    }
    for (const char* name : {"saver", "login", "intruder", "client"}) QDBusConnection::disconnectFromBus(name);
}

TEST(SessionSignals, NoBusSaysNothing) {
    testing::QtTestApplication<QCoreApplication> application;
    {
        QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none");
        EXPECT_FALSE(none.isConnected());
        SessionSignals signals(none, none);
        bool told = false;
        signals.onLocked = [&](bool) { told = true; };
        QCoreApplication::processEvents();
        EXPECT_FALSE(told);
    }
    QDBusConnection::disconnectFromBus("none");
}

} // namespace
} // namespace grubin
