#pragma once

#include <chrono>
#include <compare>
#include <functional>
#include <optional>

namespace grubin {

/// Seconds, as a 64-bit float.
using TimeInterval = double;

/// A point in time: seconds since 2001-01-01T00:00:00Z, the form the stored records use.
struct Date {
    TimeInterval secondsSinceReferenceDate = 0;

    /// Seconds between 1970-01-01Z and 2001-01-01Z.
    static constexpr TimeInterval unixEpochOffset = 978307200.0;

    static constexpr Date fromSecondsSinceReferenceDate(TimeInterval seconds) { return Date{seconds}; }
    static constexpr Date fromUnixSeconds(TimeInterval seconds) { return Date{seconds - unixEpochOffset}; }
    static Date fromSystemClock(std::chrono::system_clock::time_point time);
    /// The wall clock now; only the app's clock closure calls this, never the core's logic.
    static Date systemNow();

    constexpr TimeInterval unixSeconds() const { return secondsSinceReferenceDate + unixEpochOffset; }
    /// This date minus `other`, in seconds.
    constexpr TimeInterval timeIntervalSince(Date other) const {
        return secondsSinceReferenceDate - other.secondsSinceReferenceDate;
    }
    /// Nearest system_clock instant, or nullopt when the date is not finite or out of its range.
    std::optional<std::chrono::system_clock::time_point> toSystemClock() const;
    bool isFinite() const;

    constexpr Date addingTimeInterval(TimeInterval seconds) const { return Date{secondsSinceReferenceDate + seconds}; }

    friend constexpr auto operator<=>(Date, Date) = default;
    friend constexpr bool operator==(Date, Date) = default;
};

constexpr Date operator+(Date date, TimeInterval seconds) { return date.addingTimeInterval(seconds); }
constexpr Date operator-(Date date, TimeInterval seconds) { return date.addingTimeInterval(-seconds); }
constexpr TimeInterval operator-(Date lhs, Date rhs) { return lhs.timeIntervalSince(rhs); }

/// A stretch of time from `start` up to, not including, `end`.
struct DateInterval {
    Date start;
    Date end;

    constexpr TimeInterval duration() const { return end - start; }
    constexpr bool contains(Date date) const { return start <= date && date < end; }

    friend constexpr bool operator==(DateInterval, DateInterval) = default;
};

/// The injected clock: the rules, the ledger and the gourd never read the system clock themselves.
using Clock = std::function<Date()>;

} // namespace grubin

template <>
struct std::hash<grubin::Date> {
    size_t operator()(grubin::Date date) const noexcept {
        // +0.0 and -0.0 compare equal and must hash equal.
        const double seconds = date.secondsSinceReferenceDate == 0 ? 0.0 : date.secondsSinceReferenceDate;
        return std::hash<double>{}(seconds);
    }
};
