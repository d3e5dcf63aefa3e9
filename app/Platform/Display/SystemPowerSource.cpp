/*
 * Answers a power question by making two system-bus property calls at once, one for the active
 * power profile and one for UPower's battery flag. A shared `Question` counts the replies still
 * out. When the last reply arrives, `finish` uses UPower's answer, or, lacking one, reads the
 * kernel's power supply files on a serial queue and posts the result back to the main loop.
 * Watchers are parented to `calls_`, and the posted result checks `alive_`, so a destroyed source
 * delivers nothing.
 */
#include "Platform/Display/SystemPowerSource.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>

#include <optional>

#include "Foundation/SerialQueue.hpp"
#include "Platform/Display/PowerSupplies.hpp"

namespace grubin {

struct SystemPowerSource::Question {
    std::function<void(PowerReading)> done;
    PowerReading reading;
    // Empty when UPower is missing, fails or answers with a non-boolean; the supply files then
    // decide.
    std::optional<bool> upowerSaysOnBattery;
    // Counts the bus replies still awaited; the reply that brings it to 0 calls `finish`.
    int callsOut = 0;
};

SystemPowerSource::SystemPowerSource(QDBusConnection systemBus, MainLoop& mainLoop,
                                     std::filesystem::path powerSupplies)
    : bus_(std::move(systemBus)),
      mainLoop_(mainLoop),
      powerSupplies_(std::move(powerSupplies)),
      calls_(std::make_unique<QObject>()),
      queue_(std::make_unique<SerialQueue>("app.grubin.power-supplies")),
      alive_(std::make_shared<bool>(true)) {}

SystemPowerSource::~SystemPowerSource() = default;

void SystemPowerSource::query(std::function<void(PowerReading)> done) {
    auto question = std::make_shared<Question>();
    question->done = std::move(done);
    if (!bus_.isConnected()) {
        // Without a bus, low-power mode stays false and the battery comes from the supply files
        // alone.
        finish(question);
        return;
    }
    question->callsOut = 2;
    askBus(question, "net.hadess.PowerProfiles", "/net/hadess/PowerProfiles", "net.hadess.PowerProfiles",
           "ActiveProfile", [](Question& asked, const QVariant& value) {
               if (value.metaType().id() == QMetaType::QString) {
                   asked.reading.isLowPowerModeOn = value.toString() == QLatin1String("power-saver");
               }
           });
    askBus(question, "org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.UPower", "OnBattery",
           [](Question& asked, const QVariant& value) {
               if (value.metaType().id() == QMetaType::Bool) asked.upowerSaysOnBattery = value.toBool();
           });
}

void SystemPowerSource::askBus(const std::shared_ptr<Question>& question, const QString& service,
                               const QString& path, const QString& interface, const QString& property,
                               std::function<void(Question&, const QVariant&)> answer) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("Get"));
    // `Properties.Get` takes the interface name and the property name as its two arguments.
    call << interface << property;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, callTimeoutMilliseconds), calls_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, calls_.get(),
                     [this, question, answer = std::move(answer), watcher] {
                         // A missing service, an error or an answer of another type says nothing.
                         const QDBusPendingReply<QDBusVariant> reply = *watcher;
                         if (reply.isValid()) answer(*question, reply.value().variant());
                         watcher->deleteLater();
                         // Whichever reply comes last finishes the question, whether it was valid
                         // or an error such as a timeout.
                         if (--question->callsOut == 0) finish(question);
                     });
}

void SystemPowerSource::finish(const std::shared_ptr<Question>& question) {
    // A UPower answer is used at once on the main thread, without touching the files.
    if (question->upowerSaysOnBattery) {
        question->reading.isOnBattery = *question->upowerSaysOnBattery;
        question->done(question->reading);
        return;
    }
    // Battery drivers can take their time to answer, so the files are read off the main thread.
    queue_->post([mainLoop = &mainLoop_, folder = powerSupplies_, question, weak = std::weak_ptr<bool>(alive_)] {
        const bool isOnBattery = isOnBatteryPower(folder);
        mainLoop->post([question, weak, isOnBattery] {
            // If the source was destroyed while the files were read, the answer is dropped.
            if (!weak.lock()) return;
            question->reading.isOnBattery = isOnBattery;
            question->done(question->reading);
        });
    });
}

} // namespace grubin
