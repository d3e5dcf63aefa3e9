#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>

#include "Foundation/Calendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Json.hpp"

namespace grubin {

/// The days of the week and the minutes of the day during which the house is closed.
///
/// A closed stretch begins at `start` on a day whose weekday is in `weekdays` and ends at `end`
/// the same day, or the next calendar day when `end` is not after `start` (overnight, or a
/// whole day when they are equal). A stretch contains its start and not its end.
struct QuietHours {
    /// The granularity, in minutes, of the times the interface offers; the core never snaps.
    static constexpr std::int64_t step = 30;
    static constexpr std::int64_t minutesPerDay = 1440;

    bool isEnabled = false;
    /// Minute of the day, 0...1439 after normalisation.
    std::int64_t start = 540;
    std::int64_t end = 1080;
    /// Calendar weekday numbers, 1 = Sunday ... 7 = Saturday.
    std::set<std::int64_t> weekdays{2, 3, 4, 5, 6};

    /// Minutes clamped into the day and weekdays outside 1...7 dropped; an empty set stays empty.
    QuietHours normalized() const;

    /// The closed interval that contains `moment`, with whole-day stretches on consecutive days
    /// joined (up to eight of them).
    std::optional<DateInterval> interval(Date moment, const Calendar& calendar) const;
    /// The first start of a closed stretch strictly after `moment`, looking eight days ahead.
    std::optional<Date> nextStart(Date moment, const Calendar& calendar) const;

    Json toJson() const;
    /// Lenient: each member that is missing, null or unreadable keeps its default. Only a value
    /// that is not an object fails.
    static std::optional<QuietHours> fromJson(const Json& json);

    friend bool operator==(const QuietHours&, const QuietHours&) = default;

private:
    std::optional<DateInterval> stretch(Date moment, const Calendar& calendar) const;
};

} // namespace grubin

template <>
struct std::hash<grubin::QuietHours> {
    std::size_t operator()(const grubin::QuietHours& hours) const noexcept;
};
