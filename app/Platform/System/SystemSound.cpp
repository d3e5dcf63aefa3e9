#include "Platform/System/SystemSound.hpp"

#include <canberra.h>

#include <QApplication>

#include <cstdint>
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

} // namespace

// The canberra context lives on the worker: made there on first use and, once the queue has
// joined its thread, destroyed with the player.
struct DesktopSystemSound::Player {
    explicit Player(SoundDeviceReport& report) : report(report) {}

    SoundDeviceReport& report;
    ca_context* context = nullptr;
    std::unique_ptr<SerialQueue> queue = std::make_unique<SerialQueue>(DesktopSystemSound::queueLabel);

    ~Player() {
        queue.reset();
        if (context != nullptr) ca_context_destroy(context);
    }

    bool play(const char* eventID) {
        // Made first, so alsa-lib's messages are taken over before canberra opens a device.
        SoundDeviceReport::shared();
        if (context == nullptr) {
            if (ca_context_create(&context) != CA_SUCCESS) {
                context = nullptr;
                return false;
            }
            ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Grubin", CA_PROP_APPLICATION_ID,
                                    "app.grubin.Grubin", nullptr);
        }
        const std::uint64_t complaintsBefore = SoundDeviceReport::alsaComplaintsOnThisThread();
        const int result = ca_context_play(context, 0, CA_PROP_EVENT_ID, eventID, nullptr);
        if (result == CA_SUCCESS) return true;
        const bool alsaComplained = SoundDeviceReport::alsaComplaintsOnThisThread() != complaintsBefore;
        if (isThemeFailure(result, alsaComplained)) return false;
        // The context stays: each sound opens the device anew, and destroying the context while
        // the program runs unloads alsa-lib under threads of its own that still run.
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
