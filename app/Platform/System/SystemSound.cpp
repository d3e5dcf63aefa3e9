#include "Platform/System/SystemSound.hpp"

#include <canberra.h>

#include <QApplication>

#include "Foundation/SerialQueue.hpp"

namespace grubin {

// The canberra context lives on the worker: made there on first use and, once the queue has
// joined its thread, destroyed with the player.
struct DesktopSystemSound::Player {
    ca_context* context = nullptr;
    std::unique_ptr<SerialQueue> queue = std::make_unique<SerialQueue>(DesktopSystemSound::queueLabel);

    ~Player() {
        queue.reset();
        if (context != nullptr) ca_context_destroy(context);
    }

    bool play(const char* eventID) {
        if (context == nullptr) {
            if (ca_context_create(&context) != CA_SUCCESS) {
                context = nullptr;
                return false;
            }
            ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Grubin", CA_PROP_APPLICATION_ID,
                                    "app.grubin.Grubin", nullptr);
        }
        return ca_context_play(context, 0, CA_PROP_EVENT_ID, eventID, nullptr) == CA_SUCCESS;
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
