/*
 * Watches the X server for display sleep through two extensions. MIT-SCREEN-SAVER events set
 * saverOn_, while DPMS, which sends no events, is queried by isAsleepNow and polled while
 * watching. Both paths end in update, which reports the combined state through onChange only when
 * it differs from the last report.
 */
#include "Overlay/X11DisplaySleep.hpp"

#include <xcb/dpms.h>
#include <xcb/screensaver.h>

#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11EventReader.hpp"
#include "Platform/X11/X11Reply.hpp"

namespace grubin {

std::unique_ptr<X11DisplaySleep> X11DisplaySleep::open(MainLoop& mainLoop, const std::string& display) {
    auto connection = X11Connection::open(display);
    if (!connection) return nullptr;
    std::unique_ptr<X11DisplaySleep> sleep(new X11DisplaySleep(mainLoop, std::move(connection)));
    sleep->start();
    return sleep;
}

X11DisplaySleep::X11DisplaySleep(MainLoop& mainLoop, std::shared_ptr<X11Connection> connection)
    : mainLoop_(mainLoop), connection_(std::move(connection)) {}

// The timer and the event reader are stopped first, so neither poll nor update runs on an object
// that is being destroyed.
X11DisplaySleep::~X11DisplaySleep() {
    timer_.cancel();
    reader_.reset();
}

void X11DisplaySleep::start() {
    xcb_connection_t* c = connection_->get();
    const xcb_query_extension_reply_t* dpms = xcb_get_extension_data(c, &xcb_dpms_id);
    hasDpms_ = dpms && dpms->present;
    const xcb_query_extension_reply_t* saver = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (saver && saver->present) {
        hasSaver_ = true;
        saverFirstEvent_ = saver->first_event;
        xcb_screensaver_select_input(c, connection_->root(), XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
        // A round trip: a saver that starts once this returns is sure to be told.
        connection_->sync();
        reader_ = std::make_unique<X11EventReader>(connection_, [this](const xcb_generic_event_t& event) {
            // The high bit only marks events sent by clients; extension events are numbered from
            // the extension's first event code.
            if ((event.response_type & 0x7f) != saverFirstEvent_ + XCB_SCREENSAVER_NOTIFY) return;
            const auto& notify = reinterpret_cast<const xcb_screensaver_notify_event_t&>(event);
            // A cycle notice neither starts nor stops the saver, so it is ignored.
            if (notify.state == XCB_SCREENSAVER_STATE_CYCLE) return;
            saverOn_ = notify.state == XCB_SCREENSAVER_STATE_ON;
            update();
        });
    }
}

bool X11DisplaySleep::isAsleepNow() {
    if (!hasDpms_) return saverOn_;
    xcb_connection_t* c = connection_->get();
    const auto info = takeReply(xcb_dpms_info_reply, c, xcb_dpms_info(c));
    // DPMS disabled on the server (state false) or a failed reply counts as awake; Standby,
    // Suspend and Off count as asleep.
    dpmsAsleep_ = info && info->state && info->power_level != XCB_DPMS_DPMS_MODE_ON;
    return dpmsAsleep_ || saverOn_;
}

void X11DisplaySleep::setWatching(bool watching) {
    if (watching == isWatching_) return;
    isWatching_ = watching;
    // Without DPMS there is nothing to poll; the saver's events arrive whether or not it is
    // watching.
    if (!watching || !hasDpms_) {
        timer_.cancel();
        return;
    }
    timer_ = mainLoop_.repeating(pollInterval, pollInterval * 0.25, [this] { poll(); });
}

void X11DisplaySleep::poll() {
    isAsleepNow();
    update();
}

void X11DisplaySleep::update() {
    const bool asleep = dpmsAsleep_ || saverOn_;
    if (asleep == reported_) return;
    reported_ = asleep;
    if (onChange) onChange(asleep);
}

} // namespace grubin
