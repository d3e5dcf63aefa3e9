#pragma once

namespace grubin {

/// Anonymous usage statistics. The program has no analytics client, no identifier and no salt:
/// nothing is collected or sent, whatever the setting says. The setting is still kept (the
/// interface shows it unavailable, and off), and the rules of when the service acts are kept.
/// Main thread only.
class StatisticsService {
public:
    /// Whether anything can be collected and sent; the interface shows the setting unavailable
    /// without.
    static constexpr bool isAvailable = false;

    /// Acts on its first call only.
    void start(bool enabled) {
        if (hasStarted_) return;
        hasStarted_ = true;
        if (enabled) initializeClient();
    }

    /// Ignored before `start`.
    void setEnabled(bool enabled) {
        if (!hasStarted_) return;
        if (enabled) initializeClient();
    }

    bool hasStarted() const { return hasStarted_; }
    /// Always false: there is no client to collect anything.
    bool isCollecting() const { return false; }

private:
    /// There is no client to set up; nothing is ever sent.
    void initializeClient() {}

    bool hasStarted_ = false;
};

} // namespace grubin
