#pragma once

#include <QDBusConnection>

#include <filesystem>
#include <memory>

#include "Foundation/MainLoop.hpp"
#include "Platform/Display/PowerState.hpp"

class QObject;

namespace grubin {

class SerialQueue;

/// Power as the desktop's services tell it, over the system bus: the battery from UPower's
/// `OnBattery`, else from the kernel's power supplies (read off the main thread); the low-power
/// mode from power-profiles-daemon's "power-saver" profile. A service that is missing or slow
/// (a two-second limit) counts as saying no; nothing ever waits on the main thread.
class SystemPowerSource final : public PowerSource {
public:
    static constexpr int callTimeoutMilliseconds = 2000;

    SystemPowerSource(QDBusConnection systemBus, MainLoop& mainLoop,
                      std::filesystem::path powerSupplies = "/sys/class/power_supply");
    ~SystemPowerSource() override;

    void query(std::function<void(PowerReading)> done) override;

private:
    struct Question;
    void askBus(const std::shared_ptr<Question>& question, const QString& service, const QString& path,
                const QString& interface, const QString& property,
                std::function<void(Question&, const QVariant&)> answer);
    void finish(const std::shared_ptr<Question>& question);

    QDBusConnection bus_;
    MainLoop& mainLoop_;
    const std::filesystem::path powerSupplies_;
    /// Parent of the calls in flight: destroying the source drops their answers.
    std::unique_ptr<QObject> calls_;
    std::unique_ptr<SerialQueue> queue_;
    std::shared_ptr<bool> alive_;
};

} // namespace grubin
