#include "Platform/System/SystemSound.hpp"

#include <canberra.h>

#include <QApplication>

#include "Foundation/SerialQueue.hpp"
#include "Platform/System/SoundDeviceReport.hpp"

namespace grubin {

// The canberra context lives on the worker: made there on first use and, once the queue has
// joined its thread, destroyed with the player.
struct DesktopSystemSound::Player {
    ca_context* context = nullptr;
    /// Set once a sound failed for want of a device: no later one is tried.
    bool hasNoDevice = false;
    std::unique_ptr<SerialQueue> queue = std::make_unique<SerialQueue>(DesktopSystemSound::queueLabel);

    ~Player() {
        queue.reset();
        if (context != nullptr) ca_context_destroy(context);
    }

    bool play(const char* eventID) {
        // Made first, so alsa-lib's messages are taken over before canberra opens a device.
        SoundDeviceReport& report = SoundDeviceReport::shared();
        if (hasNoDevice) return false;
        if (context == nullptr) {
            if (ca_context_create(&context) != CA_SUCCESS) {
                context = nullptr;
                return false;
            }
            ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Grubin", CA_PROP_APPLICATION_ID,
                                    "app.grubin.Grubin", nullptr);
        }
        if (ca_context_play(context, 0, CA_PROP_EVENT_ID, eventID, nullptr) == CA_SUCCESS) return true;
        // A theme without the sound fails too; only alsa-lib's complaint says the device is missing.
        if (report.hasAlsaComplaint()) {
            hasNoDevice = true;
            report.tellMissing({});
        }
        return false;
    }
};

namespace {

void ringQtBell() {
    if (QApplication::instance() != nullptr && qobject_cast<QApplication*>(QApplication::instance()) != nullptr) {
        QApplication::beep();
    }
}

} // namespace

DesktopSystemSound::DesktopSystemSound(MainLoop& mainLoop, std::function<void()> bell)
    : relay_(std::make_shared<MainLoopRelay>(mainLoop)),
      bell_(bell ? std::move(bell) : ringQtBell),
      player_(std::make_shared<Player>()) {}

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
