#pragma once

#include <functional>
#include <memory>

#include "Foundation/MainLoop.hpp"
#include "Foundation/MainLoopRelay.hpp"
#include "Platform/System/SoundDeviceReport.hpp"

namespace grubin {

/// The desktop's own sounds for what the program does in the system.
class SystemSound {
public:
    virtual ~SystemSound() = default;
    /// The sound of an emptied Trash. Main thread; returns at once.
    virtual void emptyTrash() = 0;
};

/// The sound theme's "trash-empty" event through libcanberra, played on a worker of its own so
/// the main thread never waits for the sound server. Every player shares the process's one
/// canberra context, which is never destroyed: its backend's threads outlive a sound. Where the
/// theme, the server or the device cannot play it, `bell` rings on the main thread instead. A
/// failure of the server or the device is told once (SoundDeviceReport), one of the theme (the
/// sound missing) is not; either way the next sound tries again.
class DesktopSystemSound final : public SystemSound {
public:
    static constexpr const char* queueLabel = "app.grubin.system-sound";
    static constexpr const char* emptyTrashEventID = "trash-empty";

    /// `bell` defaults to the X server's bell through Qt, when a Qt application runs. A missing
    /// device is told to `report`, which outlives the sounds' worker.
    explicit DesktopSystemSound(MainLoop& mainLoop, std::function<void()> bell = {},
                                SoundDeviceReport& report = SoundDeviceReport::shared());
    ~DesktopSystemSound() override;
    DesktopSystemSound(const DesktopSystemSound&) = delete;
    DesktopSystemSound& operator=(const DesktopSystemSound&) = delete;

    void emptyTrash() override;

private:
    struct Player;

    /// Closed when the sound goes: a playing that already began may still fail afterwards.
    std::shared_ptr<MainLoopRelay> relay_;
    std::function<void()> bell_;
    std::shared_ptr<Player> player_;
};

} // namespace grubin
