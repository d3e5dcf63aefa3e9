/*
 * Turns logind and screen-saver D-Bus signals into the four callbacks. The constructor subscribes
 * to logind's PrepareForSleep on the system bus and to the savers' ActiveChanged on the session
 * bus, in each case naming the sender, and then asks logind without waiting which session is ours.
 * Once a path is known, followSession subscribes to that session's PropertiesChanged and reads all
 * its properties once. Both the first read and later changes go through take, which reports Active
 * and LockedHint only when the map carries them.
 */
#include "Overlay/SessionSignals.hpp"

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace grubin {

namespace {

const QString loginPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

SessionSignals::SessionSignals(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), systemBus_(std::move(systemBus)), sessionBus_(std::move(sessionBus)) {
    if (systemBus_.isConnected()) {
        systemBus_.connect(loginService, loginPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                           SLOT(prepareForSleep(bool)));
        findSession();
    }
    if (sessionBus_.isConnected()) {
        // Both object paths feed the same slot; a path that nobody serves never sends anything.
        for (const auto& path : {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")}) {
            sessionBus_.connect(freedesktopSaverService, path, freedesktopSaverService, QStringLiteral("ActiveChanged"),
                                this, SLOT(freedesktopSaverChanged(bool)));
        }
        sessionBus_.connect(gnomeSaverService, QStringLiteral("/org/gnome/ScreenSaver"), gnomeSaverService,
                            QStringLiteral("ActiveChanged"), this, SLOT(gnomeSaverChanged(bool)));
    }
}

void SessionSignals::findSession() {
    QDBusMessage call = QDBusMessage::createMethodCall(loginService, loginPath, managerInterface,
                                                       QStringLiteral("GetSessionByPID"));
    // logind maps our own process ID to its session; the call is asynchronous, bounded by
    // callTimeoutMilliseconds, so the constructor never blocks on the bus.
    call << static_cast<uint>(::getpid());
    auto* watcher = new QDBusPendingCallWatcher(systemBus_.asyncCall(call, callTimeoutMilliseconds), this);
    // The watcher has this object as parent and the connection has it as context, so a reply that
    // arrives after it is destroyed calls nothing.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (!reply.isError()) {
            followSession(reply.value().path());
            return;
        }
        // Not started inside a session (a user service, say): the session logind names as ours.
        const QByteArray id = qgetenv("XDG_SESSION_ID");
        // With no session by PID and no XDG_SESSION_ID, no session is followed, and Active and
        // LockedHint are never reported.
        if (id.isEmpty()) return;
        QDBusMessage byId =
            QDBusMessage::createMethodCall(loginService, loginPath, managerInterface, QStringLiteral("GetSession"));
        byId << QString::fromUtf8(id);
        auto* second = new QDBusPendingCallWatcher(systemBus_.asyncCall(byId, callTimeoutMilliseconds), this);
        connect(second, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> found = *done;
            if (!found.isError()) followSession(found.value().path());
        });
    });
}

void SessionSignals::followSession(const QString& path) {
    // Only the first nonempty path is taken, so the PropertiesChanged subscription and the first
    // read happen at most once.
    if (path.isEmpty() || !sessionPath_.isEmpty()) return;
    sessionPath_ = path;
    // Subscribing before the first read means a change made in between still arrives, at worst
    // repeating what the read reports.
    systemBus_.connect(loginService, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                       SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    readSession();
}

void SessionSignals::readSession() {
    QDBusMessage call = QDBusMessage::createMethodCall(loginService, sessionPath_, propertiesInterface,
                                                       QStringLiteral("GetAll"));
    call << sessionInterface;
    auto* watcher = new QDBusPendingCallWatcher(systemBus_.asyncCall(call, callTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *finished;
        if (!reply.isError()) take(reply.value());
    });
}

void SessionSignals::take(const QVariantMap& properties) {
    // A key missing from the map, as in a change that touched neither property, calls nothing; a
    // key that is present is reported even when unchanged, so callers must accept repeats.
    if (const auto active = properties.find(QStringLiteral("Active")); active != properties.end()) {
        if (onSessionActive) onSessionActive(active->toBool());
    }
    if (const auto locked = properties.find(QStringLiteral("LockedHint")); locked != properties.end()) {
        if (onLocked) onLocked(locked->toBool());
    }
}

void SessionSignals::prepareForSleep(bool start) {
    if (onSystemSleep) onSystemSleep(start);
}

void SessionSignals::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                              const QStringList& invalidated) {
    // The session object's properties signal also covers its other interfaces; only changes to the
    // Session interface count.
    if (interface != sessionInterface) return;
    take(changed);
    // An invalidated property comes without its value, so the whole set is read again.
    if (invalidated.contains(QStringLiteral("Active")) || invalidated.contains(QStringLiteral("LockedHint"))) {
        readSession();
    }
}

void SessionSignals::freedesktopSaverChanged(bool active) {
    if (onSaverActive) onSaverActive(freedesktopSaverService, active);
}

void SessionSignals::gnomeSaverChanged(bool active) {
    if (onSaverActive) onSaverActive(gnomeSaverService, active);
}

} // namespace grubin
