/*
 * Tests SystemSuspensions over SessionSignals whose bus never connects, with no X display. Each
 * test fires the signal callbacks by hand and records every (reason, held) pair the suspensions
 * report. One test walks a chain of session, lock, saver and sleep signals and checks that a
 * reason is told only when its held state changes. It also shows screenLocked staying held while
 * any of its sources still holds it. The other checks that state set before start is told when
 * start runs.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Overlay/SessionSignals.hpp"
#include "Overlay/SystemSuspensions.hpp"
#include "Overlay/X11DisplaySleep.hpp"
#include "Support/QtTestApplication.hpp"

namespace grubin {
namespace {

using ToldSuspension = std::pair<Suspension, bool>;

/// The suspensions over session signals without a bus, whose logind and screen-saver signals
/// the test fires by hand; no X server, so the displays never sleep.
class SystemSuspensionsTest : public ::testing::Test {
protected:
    SystemSuspensionsTest() {
        // The raw pointer is taken before ownership moves, and stays valid for as long as
        // suspensions lives.
        auto owned = std::make_unique<SessionSignals>(noBus(), noBus());
        session = owned.get();
        // No display-sleep source, so the displays are never reported asleep.
        suspensions = std::make_unique<SystemSuspensions>(nullptr, std::move(owned));
    }
    ~SystemSuspensionsTest() override {
        // Destroys the suspensions, and with them the signals using the connection, before the
        // named connection is dropped.
        suspensions.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }

    // The address leads nowhere, so the connection fails; both calls use the one name, which is
    // dropped in the destructor.
    static QDBusConnection noBus() {
        return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    }

    void start() {
        // Each report is appended in order, to be taken by takeTold.
        suspensions->start([this](Suspension reason, bool held) { told.emplace_back(reason, held); });
    }

    /// What the suspensions told since the last call.
    std::vector<ToldSuspension> takeTold() { return std::exchange(told, {}); }

    testing::QtTestApplication<QCoreApplication> application;
    SessionSignals* session = nullptr;
    std::unique_ptr<SystemSuspensions> suspensions;
    std::vector<ToldSuspension> told;
};

TEST_F(SystemSuspensionsTest, EachSignalHoldsAndReleasesItsReason) {
    start();
    const QString gnome = SessionSignals::gnomeSaverService;
    const QString freedesktop = SessionSignals::freedesktopSaverService;
    const struct {
        const char* what;
        std::function<void(SessionSignals&)> fire;
        std::vector<ToldSuspension> told;
    } steps[] = {
        // logind reads the session as it is: in front, unlocked. Nothing holds.
        {"our session is active", [](SessionSignals& s) { s.onSessionActive(true); }, {}},
        {"unlocked", [](SessionSignals& s) { s.onLocked(false); }, {}},
        {"another user's session comes to the front", [](SessionSignals& s) { s.onSessionActive(false); },
         {{Suspension::sessionInactive, true}}},
        {"still in the background", [](SessionSignals& s) { s.onSessionActive(false); }, {}},
        {"ours is back in front", [](SessionSignals& s) { s.onSessionActive(true); },
         {{Suspension::sessionInactive, false}}},
        {"GNOME's screen saver locks", [gnome](SessionSignals& s) { s.onSaverActive(gnome, true); },
         {{Suspension::screenLocked, true}}},
        {"logind's lock hint joins it", [](SessionSignals& s) { s.onLocked(true); }, {}},
        {"GNOME's screen saver ends", [gnome](SessionSignals& s) { s.onSaverActive(gnome, false); }, {}},
        {"the lock hint ends", [](SessionSignals& s) { s.onLocked(false); }, {{Suspension::screenLocked, false}}},
        {"freedesktop.org's screen saver starts", [freedesktop](SessionSignals& s) { s.onSaverActive(freedesktop, true); },
         {{Suspension::screenLocked, true}}},
        {"GNOME's saver says it is off", [gnome](SessionSignals& s) { s.onSaverActive(gnome, false); }, {}},
        {"freedesktop.org's screen saver ends", [freedesktop](SessionSignals& s) { s.onSaverActive(freedesktop, false); },
         {{Suspension::screenLocked, false}}},
        {"the system goes to sleep", [](SessionSignals& s) { s.onSystemSleep(true); }, {{Suspension::systemAsleep, true}}},
        {"the system wakes", [](SessionSignals& s) { s.onSystemSleep(false); }, {{Suspension::systemAsleep, false}}},
    };
    // takeTold empties the list, so each step is compared against only what that one signal
    // caused.
    for (const auto& step : steps) {
        ASSERT_TRUE(step.fire);
        step.fire(*session);
        EXPECT_EQ(takeTold(), step.told) << step.what;
    }
}

TEST_F(SystemSuspensionsTest, WhatHoldsBeforeTheStartIsToldAtTheStart) {
    session->onSessionActive(true);
    session->onSaverActive(SessionSignals::gnomeSaverService, true);
    session->onSystemSleep(true);
    start();
    // Sleep is told before the lock, and the active session, which holds nothing, is not told at
    // all.
    EXPECT_EQ(takeTold(), (std::vector<ToldSuspension>{{Suspension::systemAsleep, true}, {Suspension::screenLocked, true}}));
    EXPECT_FALSE(suspensions->isMainDisplayAsleep()) << "no X server: the displays never sleep";
}

} // namespace
} // namespace grubin
