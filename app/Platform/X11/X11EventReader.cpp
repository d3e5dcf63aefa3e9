/*
 * Feeds X events into the Qt event loop: a read notifier on the connection's socket calls
 * readAvailable, which passes each event it can get to the handler and then calls afterBatch once.
 * drain does the same for events xcb has already queued, without touching the socket.
 */
#include "Platform/X11/X11EventReader.hpp"

#include <QSocketNotifier>

#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11Reply.hpp"

namespace grubin {

X11EventReader::X11EventReader(std::shared_ptr<X11Connection> connection, Handler handler,
                               std::function<void()> afterBatch)
    : connection_(std::move(connection)), handler_(std::move(handler)), afterBatch_(std::move(afterBatch)) {
    notifier_ = std::make_unique<QSocketNotifier>(connection_->fileDescriptor(), QSocketNotifier::Read);
    // The notifier is the context object, so the connection ends when the reader destroys its
    // notifier.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readAvailable(); });
}

X11EventReader::~X11EventReader() = default;

void X11EventReader::readAvailable() {
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_->get())}) handler_(*event);
    // A broken socket stays readable, so the notifier is turned off to keep it from firing again.
    if (connection_->hasFailed()) notifier_->setEnabled(false);
    if (afterBatch_) afterBatch_();
}

void X11EventReader::drain() {
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_queued_event(connection_->get())}) handler_(*event);
    if (afterBatch_) afterBatch_();
}

} // namespace grubin
