#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace grubin {

/// Keeps a subscription alive; disconnects when destroyed or reset. Safe to outlive the signal.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            reset();
            disconnect_ = std::exchange(other.disconnect_, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { reset(); }

    void reset() {
        if (auto disconnect = std::exchange(disconnect_, nullptr)) disconnect();
    }

private:
    std::function<void()> disconnect_;
};

/// A change notice with synchronous subscribers, called in the order they connected.
/// Single-threaded: emit and connect on the thread that owns the signal.
template <typename... Args>
class Signal {
public:
    using Slot = std::function<void(const Args&...)>;

    Signal() : slots_(std::make_shared<Slots>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(Slot slot) const {
        const std::size_t id = slots_->nextId++;
        slots_->entries.push_back({id, std::make_shared<Slot>(std::move(slot))});
        std::weak_ptr<Slots> weakSlots = slots_;
        return Connection([weakSlots, id] {
            if (auto slots = weakSlots.lock()) std::erase_if(slots->entries, [id](const Entry& e) { return e.id == id; });
        });
    }

    void emit(const Args&... args) const {
        // A copy, so a slot may connect or disconnect while the notice is delivered.
        const auto entries = slots_->entries;
        for (const auto& entry : entries) (*entry.slot)(args...);
    }

    std::size_t subscriberCount() const { return slots_->entries.size(); }

private:
    struct Entry {
        std::size_t id;
        std::shared_ptr<Slot> slot;
    };
    struct Slots {
        std::vector<Entry> entries;
        std::size_t nextId = 0;
    };
    std::shared_ptr<Slots> slots_;
};

/// Published state: tells `willChange` before a new value is stored, replays the current value to
/// each new subscriber, and notifies only when the value really changes.
template <typename T>
class Observable {
public:
    explicit Observable(T initial = T{}) : value_(std::move(initial)) {}

    const T& value() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }

    /// Stores `newValue` if it differs; returns whether it did.
    bool set(T newValue) {
        if (newValue == value_) return false;
        willChange.emit();
        value_ = std::move(newValue);
        changed_.emit(value_);
        return true;
    }

    /// Stores `newValue` and notifies even when it equals the current value, for state whose
    /// observers must hear of every assignment.
    void assign(T newValue) {
        willChange.emit();
        value_ = std::move(newValue);
        changed_.emit(value_);
    }

    /// Subscribes and calls `slot` at once with the current value.
    [[nodiscard]] Connection subscribe(std::function<void(const T&)> slot) const {
        slot(value_);
        return changed_.connect(std::move(slot));
    }

    Signal<> willChange;

private:
    T value_;
    Signal<T> changed_;
};

} // namespace grubin
