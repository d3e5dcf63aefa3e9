#include "Platform/System/SystemSound.hpp"

#include <canberra.h>

#include <QApplication>

#include <cstdint>
#include <mutex>
#include <string_view>

#include "Foundation/SerialQueue.hpp"
#include "Platform/System/SoundDeviceReport.hpp"

namespace grubin {

namespace {

// What a failed playing says of the sound theme rather than of the device: the sound is missing,
// turned off or unreadable. canberra's ALSA backend answers "not found" for a missing device too,
// but only opening a device makes alsa-lib complain.
bool isThemeFailure(int result, bool alsaComplained) {
    if (alsaComplained) return false;
    return result == CA_ERROR_NOTFOUND || result == CA_ERROR_DISABLED || result == CA_ERROR_CORRUPT ||
           result == CA_ERROR_NOTSUPPORTED;
}

void ringQtBell() {
    if (QApplication::instance() != nullptr && qobject_cast<QApplication*>(QApplication::instance()) != nullptr) {
        QApplication::beep();
    }
}

/// Plays `eventID` on the process's one canberra context, made on the first sound and never
/// destroyed: destroying a context unloads its backend module, whose playing threads may still be
/// returning into it. The pointer stays reachable, so leak checks take the context as in use.
/// Every use holds the lock, whichever sound's worker plays. canberra's answer, or its error when
/// no context could be made.
int playOnTheProcessContext(const char* eventID) {
    static std::mutex lock;
    static ca_context* context = nullptr;
    const std::lock_guard held(lock);
    if (context == nullptr) {
        const int made = ca_context_create(&context);
        if (made != CA_SUCCESS) {
            context = nullptr;
            return made;
        }
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Grubin", CA_PROP_APPLICATION_ID,
                                "app.grubin.Grubin", nullptr);
    }
    return ca_context_play(context, 0, CA_PROP_EVENT_ID, eventID, nullptr);
}

} // namespace

// The worker goes with the player; the context stays with the process.
struct DesktopSystemSound::Player {
    explicit Player(SoundDeviceReport& report) : report(report) {}

    SoundDeviceReport& report;
    std::unique_ptr<SerialQueue> queue = std::make_unique<SerialQueue>(DesktopSystemSound::queueLabel);

    bool play(const char* eventID) {
        // Made first, so alsa-lib's messages are taken over before canberra opens a device.
        SoundDeviceReport::shared();
        const std::uint64_t complaintsBefore = SoundDeviceReport::alsaComplaintsOnThisThread();
        const int result = playOnTheProcessContext(eventID);
        if (result == CA_SUCCESS) return true;
        const bool alsaComplained = SoundDeviceReport::alsaComplaintsOnThisThread() != complaintsBefore;
        if (isThemeFailure(result, alsaComplained)) return false;
        // Each sound opens the device anew: the next one tries again.
        report.tellMissing(alsaComplained ? std::string_view() : std::string_view(ca_strerror(result)));
        return false;
    }
};

DesktopSystemSound::DesktopSystemSound(MainLoop& mainLoop, std::function<void()> bell, SoundDeviceReport& report)
    : relay_(std::make_shared<MainLoopRelay>(mainLoop)),
      bell_(bell ? std::move(bell) : ringQtBell),
      player_(std::make_shared<Player>(report)) {}

DesktopSystemSound::~DesktopSystemSound() { relay_->close(); }

void DesktopSystemSound::emptyTrash() {
    std::weak_ptr<Player> weakPlayer = player_;
    player_->queue->post([weakPlayer, relay = relay_, bell = bell_] {
        auto player = weakPlayer.lock();
        if (!player || player->play(emptyTrashEventID)) return;
        relay->post(bell);
    });
}

} // namespace grubin
