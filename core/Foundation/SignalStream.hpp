#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"

namespace grubin {

/// The value of a stream whose elements carry nothing but the fact that something happened.
struct Notice {
    friend bool operator==(Notice, Notice) = default;
};

namespace detail {

template <typename T>
struct ThrottleState {
    std::optional<T> latest;
    bool isThrottling = false;
    TimerToken timer;
    std::function<void(const T&)> slot;

    /// Hands on the value waiting, if any, and holds the next one back for `interval`.
    static void deliver(const std::weak_ptr<ThrottleState>& weakState, MainLoop& mainLoop, TimeInterval interval) {
        auto state = weakState.lock();
        if (!state) return;
        if (!state->latest) {
            state->isThrottling = false;
            return;
        }
        T value = std::move(*state->latest);
        state->latest.reset();
        state->timer = mainLoop.postAfter(interval, [weakState, &mainLoop, interval] { deliver(weakState, mainLoop, interval); });
        state->slot(value);
    }
};

} // namespace detail

/// A recipe for subscribing to a `Signal` or an `Observable`, with the operators that reshape
/// what arrives (dropping the first value, removing repeats, joining several sources, settling a
/// burst on the main loop). Every subscription runs the recipe afresh and keeps its own state;
/// its `Connection` ends it, upstream connections and pending timers included.
///
/// A stream refers to its sources, which must exist when `sink` is called; the connection may
/// outlive them. Single-threaded like the signals it is made of.
template <typename T>
class Stream {
public:
    using Value = T;
    using Slot = std::function<void(const T&)>;
    using Subscribe = std::function<Connection(Slot)>;

    explicit Stream(Subscribe subscribe) : subscribe_(std::move(subscribe)) {}

    /// Subscribes `slot` to the stream.
    [[nodiscard]] Connection sink(Slot slot) const { return subscribe_(std::move(slot)); }

    /// Leaves out the first `count` values of each subscription, such as the current value an
    /// observable replays.
    Stream dropFirst(std::size_t count = 1) const {
        return Stream([upstream = subscribe_, count](Slot slot) {
            auto remaining = std::make_shared<std::size_t>(count);
            return upstream([remaining, slot = std::move(slot)](const T& value) {
                if (*remaining > 0) {
                    *remaining -= 1;
                    return;
                }
                slot(value);
            });
        });
    }

    /// Passes a value on only when it differs from the value passed on before it.
    Stream removeDuplicates() const {
        return Stream([upstream = subscribe_](Slot slot) {
            auto last = std::make_shared<std::optional<T>>();
            return upstream([last, slot = std::move(slot)](const T& value) {
                if (*last && **last == value) return;
                *last = value;
                slot(value);
            });
        });
    }

    /// Each value turned by `transform`.
    template <typename Transform>
    auto map(Transform transform) const {
        using Result = std::decay_t<std::invoke_result_t<Transform&, const T&>>;
        return Stream<Result>([upstream = subscribe_, transform](typename Stream<Result>::Slot slot) {
            return upstream([transform, slot = std::move(slot)](const T& value) { slot(transform(value)); });
        });
    }

    /// Passes on the last value of a burst once `interval` seconds have passed without a newer
    /// one, on the main loop. Main thread only.
    Stream debounce(MainLoop& mainLoop, TimeInterval interval) const {
        return Stream([upstream = subscribe_, &mainLoop, interval](Slot slot) {
            struct State {
                TimerToken pending;
                Slot slot;
            };
            auto state = std::make_shared<State>();
            state->slot = std::move(slot);
            std::weak_ptr<State> weakState = state;
            auto connection = std::make_shared<Connection>(upstream([weakState, &mainLoop, interval](const T& value) {
                auto current = weakState.lock();
                if (!current) return;
                current->pending = mainLoop.postAfter(interval, [weakState, value] {
                    if (auto owner = weakState.lock()) owner->slot(value);
                });
            }));
            return Connection([connection, state] {
                connection->reset();
                state->pending.cancel();
            });
        });
    }

    /// Passes on at most one value per `interval` seconds, on the main loop: the first value of a
    /// quiet stretch on the loop's next turn, then, at the end of each interval that saw any, the
    /// latest one. Nothing is lost: a value arriving mid-interval waits for its end. Main thread only.
    Stream throttle(MainLoop& mainLoop, TimeInterval interval) const {
        return Stream([upstream = subscribe_, &mainLoop, interval](Slot slot) {
            auto state = std::make_shared<detail::ThrottleState<T>>();
            state->slot = std::move(slot);
            std::weak_ptr<detail::ThrottleState<T>> weakState = state;
            auto connection = std::make_shared<Connection>(upstream([weakState, &mainLoop, interval](const T& value) {
                auto current = weakState.lock();
                if (!current) return;
                current->latest = value;
                if (current->isThrottling) return;
                current->isThrottling = true;
                current->timer = mainLoop.postAfter(0, [weakState, &mainLoop, interval] {
                    detail::ThrottleState<T>::deliver(weakState, mainLoop, interval);
                });
            }));
            return Connection([connection, state] {
                connection->reset();
                state->timer.cancel();
            });
        });
    }

private:
    Subscribe subscribe_;
};

/// The current value at once, then every value the observable notifies.
template <typename T>
Stream<T> stream(const Observable<T>& observable) {
    return Stream<T>([&observable](typename Stream<T>::Slot slot) { return observable.subscribe(std::move(slot)); });
}

/// Every value the signal emits from the subscription on.
template <typename T>
Stream<T> stream(const Signal<T>& signal) {
    return Stream<T>([&signal](typename Stream<T>::Slot slot) { return signal.connect(std::move(slot)); });
}

/// A notice per emission of the signal.
inline Stream<Notice> stream(const Signal<>& signal) {
    return Stream<Notice>([&signal](Stream<Notice>::Slot slot) {
        return signal.connect([slot = std::move(slot)] { slot(Notice{}); });
    });
}

/// Every value of every stream, as it arrives.
template <typename T>
Stream<T> merge(std::vector<Stream<T>> streams) {
    return Stream<T>([streams = std::move(streams)](typename Stream<T>::Slot slot) {
        auto connections = std::make_shared<std::vector<Connection>>();
        for (const auto& source : streams) connections->push_back(source.sink(slot));
        return Connection([connections] { connections->clear(); });
    });
}

namespace detail {

template <typename... Values>
struct LatestValues {
    std::tuple<std::optional<Values>...> values;
    std::function<void(const std::tuple<Values...>&)> slot;

    void deliver() {
        const bool complete = std::apply([](const auto&... value) { return (value.has_value() && ...); }, values);
        if (!complete) return;
        slot(std::apply([](const auto&... value) { return std::tuple<Values...>(*value...); }, values));
    }
};

} // namespace detail

/// The latest value of each stream together, once every stream has given one and then at every
/// value of any of them. Subscribes to the streams in order, so streams that replay a current
/// value give their first joined value before `sink` returns.
template <typename... Values>
Stream<std::tuple<Values...>> combineLatest(Stream<Values>... streams) {
    using Joined = std::tuple<Values...>;
    return Stream<Joined>([... streams = std::move(streams)](typename Stream<Joined>::Slot slot) {
        auto state = std::make_shared<detail::LatestValues<Values...>>();
        state->slot = std::move(slot);
        std::weak_ptr<detail::LatestValues<Values...>> weakState = state;
        auto connections = std::make_shared<std::vector<Connection>>();
        [&]<std::size_t... Index>(std::index_sequence<Index...>) {
            (connections->push_back(streams.sink([weakState](const Values& value) {
                 auto current = weakState.lock();
                 if (!current) return;
                 std::get<Index>(current->values) = value;
                 current->deliver();
             })),
             ...);
        }(std::index_sequence_for<Values...>{});
        return Connection([connections, state] { connections->clear(); });
    });
}

} // namespace grubin
