/*
 * Answers whether any microphone is recording by asking the sound server over a threaded main
 * loop, and passes the server's subscription events on to listeners. connect starts the loop
 * thread and a Connection on first use, then either makes a new context or keeps waiting on one
 * still connecting. isAnyRunning first lists sources to collect the monitor indexes, then lists
 * recording streams, and counts one that is uncorked and reads from a source that is not a
 * monitor. All access to Connection happens with the loop lock held. Each wait for an answer
 * releases that lock, so the server thread can run the callbacks that signal a Completion. install
 * and removeAll turn the listeners and the subscription on and off, and a reconnect subscribes
 * again while listening.
 */
#include "Platform/System/PulseMicrophones.hpp"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>

namespace grubin {
namespace {

/// A wait for the server's threads with a deadline: the server thread calls `finish` while the
/// asking thread, holding no lock of the server's, waits.
struct Completion {
    std::mutex mutex;
    std::condition_variable finished;
    // Set by finish and cleared by reset. It is the wait's predicate, so a finish that comes
    // before the wait begins is not lost.
    bool isDone = false;

    void reset() {
        std::lock_guard lock(mutex);
        isDone = false;
    }
    void finish() {
        {
            std::lock_guard lock(mutex);
            isDone = true;
        }
        // Notified after the mutex is released, so the woken waiter does not block on it at once.
        finished.notify_all();
    }
    // True when finish came within the timeout, false when the deadline passed first. The
    // predicate also absorbs spurious wakeups.
    bool wait() {
        std::unique_lock lock(mutex);
        return finished.wait_for(lock, std::chrono::milliseconds(PulseMicrophones::answerTimeoutMilliseconds),
                                 [this] { return isDone; });
    }
};

/// A monitor source records what plays; only the other sources are microphones.
struct MonitorSources {
    Completion completion;
    // Indexes of sources that monitor a sink, filled by sourceListed.
    std::set<std::uint32_t> monitors;
    // Set when the list ended with an error rather than with its end marker.
    bool failed = false;
};

struct RecordingStreams {
    Completion completion;
    // Borrowed from the MonitorSources of the same reading in isAnyRunning, which outlives this
    // answer.
    const std::set<std::uint32_t>* monitors = nullptr;
    // Becomes true at the first stream that counts and stays true.
    bool recording = false;
    bool failed = false;
};

} // namespace

// Everything in it is touched with the server's main loop locked; its callbacks run in the
// server's thread with that lock held.
struct PulseMicrophones::Connection {
    pa_context* context = nullptr;
    Completion ready;
    // Whether this context reached ready. Only a drop from ready notifies the listener, so a
    // failed first attempt stays quiet.
    bool wasReady = false;
    // Set by install and cleared by removeAll. It gates both listeners and the resubscribing in
    // connect.
    bool isListening = false;
    std::function<void()> changed;
    std::function<void()> devicesChanged;

    static void stateChanged(pa_context* context, void* data) {
        auto* self = static_cast<Connection*>(data);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            self->wasReady = true;
            self->ready.finish();
            return;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // Finishing on failure too wakes connect at once, instead of at the deadline.
            self->ready.finish();
            // A server that went away: the next reading finds out and connects again.
            if (self->wasReady && self->isListening && self->changed) self->changed();
            self->wasReady = false;
            return;
        default:
            return;
        }
    }

    static void eventArrived(pa_context*, pa_subscription_event_type_t type, std::uint32_t, void* data) {
        auto* self = static_cast<Connection*>(data);
        if (!self->isListening) return;
        // Splits the event into what it concerns and what happened to it.
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        // Any event on a recording stream reports changed, including a change such as being
        // corked. A source being added or removed reports devicesChanged, but a source merely
        // changing does not.
        if (facility == PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT) {
            if (self->changed) self->changed();
        } else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE && kind != PA_SUBSCRIPTION_EVENT_CHANGE) {
            if (self->devicesChanged) self->devicesChanged();
        }
    }

    bool isReady() const { return context != nullptr && pa_context_get_state(context) == PA_CONTEXT_READY; }
    /// Still on its way to ready: neither failed nor ended.
    bool isConnecting() const {
        if (context == nullptr) return false;
        const pa_context_state_t state = pa_context_get_state(context);
        // The good states are connecting, authorizing, setting the name and ready. An unconnected,
        // failed or terminated context is not good.
        return PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY;
    }

    void close() {
        if (context == nullptr) return;
        // The callbacks are removed before disconnecting, so the close this object asks for does
        // not reach stateChanged and notify a listener.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        // Cleared so that isReady and isConnecting read the context as gone.
        context = nullptr;
    }
};

namespace {

void sourceListed(pa_context*, const pa_source_info* info, int last, void* data) {
    auto* answer = static_cast<MonitorSources*>(data);
    // A non-zero last ends the list: positive at its end, negative on an error.
    if (last != 0) {
        answer->failed = last < 0;
        answer->completion.finish();
        return;
    }
    // A source that monitors a sink is recorded as a monitor. Every other source counts as a
    // microphone.
    if (info->monitor_of_sink != PA_INVALID_INDEX) answer->monitors.insert(info->index);
}

void recordingListed(pa_context*, const pa_source_output_info* info, int last, void* data) {
    auto* answer = static_cast<RecordingStreams*>(data);
    if (last != 0) {
        answer->failed = last < 0;
        answer->completion.finish();
        return;
    }
    // For example, with sources 1 and 3 as monitors, an uncorked stream on source 2 counts, but
    // one on source 3 does not.
    if (info->corked == 0 && answer->monitors->count(info->source) == 0) answer->recording = true;
}

/// Waits for an operation started under the lock; one that takes too long is cancelled, after
/// which its callback never runs.
bool await(pa_threaded_mainloop* mainloop, pa_operation* operation, Completion& completion) {
    // A null operation means the request was never sent, and the caller reads it as no answer.
    if (operation == nullptr) return false;
    // Unlocks so the server thread, which needs the lock to run callbacks, can answer.
    pa_threaded_mainloop_unlock(mainloop);
    const bool answered = completion.wait();
    pa_threaded_mainloop_lock(mainloop);
    // Cancelled so the callback cannot write into an answer on the caller's stack after that
    // answer is gone.
    if (!answered) pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return answered;
}

} // namespace

PulseMicrophones::PulseMicrophones(std::optional<std::string> server) : server_(std::move(server)) {}

PulseMicrophones::~PulseMicrophones() {
    // Nothing was started if connect never made a loop.
    if (mainloop_ == nullptr) return;
    pa_threaded_mainloop_lock(mainloop_);
    if (connection_ != nullptr) connection_->close();
    pa_threaded_mainloop_unlock(mainloop_);
    // The loop is stopped before the connection is deleted, so no callback can reach the
    // connection afterwards.
    pa_threaded_mainloop_stop(mainloop_);
    delete connection_;
    pa_threaded_mainloop_free(mainloop_);
}

bool PulseMicrophones::connect() {
    // The loop and its Connection are made on the first call and kept for the object's whole life.
    if (mainloop_ == nullptr) {
        mainloop_ = pa_threaded_mainloop_new();
        if (mainloop_ == nullptr) return false;
        pa_threaded_mainloop_set_name(mainloop_, "pulse-watch");
        // A loop that will not start is freed, so the next call starts from scratch.
        if (pa_threaded_mainloop_start(mainloop_) < 0) {
            pa_threaded_mainloop_free(mainloop_);
            mainloop_ = nullptr;
            return false;
        }
        pa_threaded_mainloop_lock(mainloop_);
        connection_ = new Connection;
        pa_threaded_mainloop_unlock(mainloop_);
    }
    pa_threaded_mainloop_lock(mainloop_);
    if (connection_->isReady()) {
        pa_threaded_mainloop_unlock(mainloop_);
        return true;
    }
    // A connection still being made is waited for again rather than begun anew: on a busy machine
    // the server's greeting may take longer than one wait, and starting over would never finish.
    bool isConnecting = connection_->isConnecting();
    // A failed, ended or never-made context is replaced. ready is reset, so a finish left from the
    // old context cannot end the new wait.
    if (!isConnecting) {
        connection_->close();
        connection_->ready.reset();
        connection_->wasReady = false;
        connection_->context = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "Grubin");
        if (connection_->context != nullptr) {
            pa_context_set_state_callback(connection_->context, Connection::stateChanged, connection_);
            pa_context_set_subscribe_callback(connection_->context, Connection::eventArrived, connection_);
            // PA_CONTEXT_NOAUTOSPAWN keeps the library from starting a server, and a null name
            // selects the default server.
            isConnecting = pa_context_connect(connection_->context, server_ ? server_->c_str() : nullptr,
                                              PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
        }
    }
    bool isReady = false;
    if (isConnecting) {
        pa_threaded_mainloop_unlock(mainloop_);
        // Waits up to the answer timeout without the lock, so stateChanged can run. It returns on
        // ready, on failure or at the deadline.
        connection_->ready.wait();
        pa_threaded_mainloop_lock(mainloop_);
        isReady = connection_->isReady();
    }
    // A context that neither became ready nor is still on its way is discarded. One still
    // connecting is kept for the next call to wait on.
    if (!isReady && !connection_->isConnecting()) connection_->close();
    // A new context starts with no subscription, so listeners installed earlier are subscribed
    // again here.
    if (isReady && connection_->isListening) subscribe();
    pa_threaded_mainloop_unlock(mainloop_);
    return isReady;
}

// Asks for source and recording-stream events without waiting for the answer. It needs the lock
// held and a ready context.
void PulseMicrophones::subscribe() {
    const auto mask =
        static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT);
    if (auto* operation = pa_context_subscribe(connection_->context, mask, nullptr, nullptr)) {
        pa_operation_unref(operation);
    }
}

bool PulseMicrophones::isAnyRunning() {
    if (!connect()) return false;
    pa_threaded_mainloop_lock(mainloop_);
    // The two listings must run in order, because streams can only be judged once the monitors are
    // known. An unreachable server, a timeout or a failed listing all read as not recording.
    MonitorSources sources;
    bool recording = false;
    if (await(mainloop_, pa_context_get_source_info_list(connection_->context, sourceListed, &sources),
              sources.completion) &&
        !sources.failed) {
        RecordingStreams streams;
        streams.monitors = &sources.monitors;
        recording = await(mainloop_,
                          pa_context_get_source_output_info_list(connection_->context, recordingListed, &streams),
                          streams.completion) &&
                    !streams.failed && streams.recording;
    }
    pa_threaded_mainloop_unlock(mainloop_);
    return recording;
}

void PulseMicrophones::install(std::function<void()> changed, std::function<void()> devicesChanged) {
    // Without a server now, the listeners wait: the poll's readings connect again and subscribe.
    connect();
    // There is no loop only when the loop itself could not be made or started, and then nothing is
    // kept.
    if (mainloop_ == nullptr) return;
    pa_threaded_mainloop_lock(mainloop_);
    connection_->changed = std::move(changed);
    connection_->devicesChanged = std::move(devicesChanged);
    connection_->isListening = true;
    // When the context is not ready, the next successful connect subscribes, because isListening
    // is now set.
    if (connection_->isReady()) subscribe();
    pa_threaded_mainloop_unlock(mainloop_);
}

void PulseMicrophones::removeAll() {
    if (mainloop_ == nullptr) return;
    pa_threaded_mainloop_lock(mainloop_);
    // Cleared first, so events already queued on the server thread find no listener.
    connection_->isListening = false;
    connection_->changed = nullptr;
    connection_->devicesChanged = nullptr;
    if (connection_->isReady()) {
        // An empty mask ends the subscription on the server.
        if (auto* operation = pa_context_subscribe(connection_->context, PA_SUBSCRIPTION_MASK_NULL, nullptr, nullptr)) {
            pa_operation_unref(operation);
        }
    }
    pa_threaded_mainloop_unlock(mainloop_);
}

} // namespace grubin
