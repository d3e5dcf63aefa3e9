/*
 * Checks the scout's timetable: schedule() returns the visit under way at a moment, if any, and
 * when the next one starts. Visits last 50 seconds, the first beginning 60 seconds after since and
 * the rest every 1800 seconds after that, so 48 periods later the pattern still holds.
 */
#include <gtest/gtest.h>

#include "Infestation/ScoutPlan.hpp"

namespace grubin {
namespace {

using ScoutPlan::Schedule;
using ScoutPlan::Visit;

TEST(ScoutPlan, Timetable) {
    const Date since{725760000};
    struct Case {
        TimeInterval now;
        std::optional<std::pair<TimeInterval, TimeInterval>> visit;
        TimeInterval next;
    };
    // A moment before since is treated like since itself.
    const Case cases[] = {
        {-500, std::nullopt, 60}, // conditions said to hold from a moment still ahead
        {0, std::nullopt, 60},
        {59.9, std::nullopt, 60},
        {60, std::pair{60.0, 110.0}, 1860},
        {109.9, std::pair{60.0, 110.0}, 1860},
        {110, std::nullopt, 1860},
        {1859, std::nullopt, 1860},
        {1860, std::pair{1860.0, 1910.0}, 3660},
        {1910, std::nullopt, 3660},
        {60 + 48 * 1800 + 10, std::pair{60.0 + 48 * 1800, 110.0 + 48 * 1800}, 60 + 49 * 1800},
    };
    for (const auto& c : cases) {
        std::optional<Visit> visit;
        if (c.visit) visit = Visit{since + c.visit->first, since + c.visit->second};
        EXPECT_EQ(ScoutPlan::schedule(since, since + c.now), (Schedule{visit, since + c.next})) << c.now;
    }
}

} // namespace
} // namespace grubin
