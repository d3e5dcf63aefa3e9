#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace grubin {

/// What the login manager and the screen savers say about the session, over D-Bus: logind's
/// `PrepareForSleep` (the system goes to sleep or woke), the session's `Active` (switched away
/// or back) and `LockedHint`, and the session bus's screen savers (freedesktop.org's and
/// GNOME's `ActiveChanged`). Every signal counts only from its service's bus name, so another
/// program cannot pause the overlay by sending one. A missing bus or service says nothing.
/// Main thread only.
class SessionSignals : public QObject {
    Q_OBJECT

public:
    static constexpr int callTimeoutMilliseconds = 2000;
    static inline const QString loginService = QStringLiteral("org.freedesktop.login1");
    static inline const QString freedesktopSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString gnomeSaverService = QStringLiteral("org.gnome.ScreenSaver");

    /// Each is told on every change the services report.
    std::function<void(bool sleeping)> onSystemSleep;
    std::function<void(bool active)> onSessionActive;
    std::function<void(bool locked)> onLocked;
    /// The screen savers' `ActiveChanged`, by service.
    std::function<void(const QString& service, bool active)> onSaverActive;

    /// Reads the session's state once and then follows it; the buses may be disconnected.
    SessionSignals(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent = nullptr);

private Q_SLOTS:
    void prepareForSleep(bool start);
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void freedesktopSaverChanged(bool active);
    void gnomeSaverChanged(bool active);

private:
    void findSession();
    void followSession(const QString& path);
    void readSession();
    void take(const QVariantMap& properties);

    QDBusConnection systemBus_;
    QDBusConnection sessionBus_;
    QString sessionPath_;
};

} // namespace grubin
