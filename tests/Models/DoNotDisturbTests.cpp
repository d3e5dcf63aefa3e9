#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Models/DoNotDisturb.hpp"
#include "Support/DatePrinting.hpp"

namespace grubin {
namespace {

TEST(DoNotDisturb, TomorrowMorningIsTheComingEightOClock) {
    const Calendar newYork = Calendar::named("America/New_York").value();
    const auto at = [&](int month, int day, int h, int m) { return newYork.makeDate(2026, month, day, h, m).value(); };
    struct Case {
        Date moment;
        Date expected;
    };
    const Case cases[] = {
        {at(3, 3, 3, 59), at(3, 3, 8, 0)}, // night owls: still today's morning
        {at(3, 3, 0, 30), at(3, 3, 8, 0)},
        {at(3, 3, 4, 0), at(3, 4, 8, 0)},
        {at(3, 3, 7, 30), at(3, 4, 8, 0)},
        {at(3, 3, 23, 0), at(3, 4, 8, 0)},
        {at(3, 7, 23, 0), at(3, 8, 8, 0)}, // into the 23-hour Sunday
        {at(12, 31, 12, 0), newYork.makeDate(2027, 1, 1, 8, 0).value()},
    };
    for (const auto& c : cases) EXPECT_EQ(DoNotDisturb::tomorrowMorning(c.moment, newYork), c.expected);
    EXPECT_EQ(DoNotDisturb::tomorrowMorning(at(3, 7, 23, 0), newYork) - at(3, 7, 23, 0), 8 * 3600.0);
}

TEST(DoNotDisturb, UnusableMomentsPauseTwelveHours) {
    const Calendar berlin = Calendar::named("Europe/Berlin").value();
    EXPECT_EQ(DoNotDisturb::tomorrowMorning(Date{1e300}, berlin), Date{1e300 + 43200});
    EXPECT_TRUE(std::isnan(DoNotDisturb::tomorrowMorning(Date{std::numeric_limits<double>::quiet_NaN()}, berlin)
                               .secondsSinceReferenceDate));
}

} // namespace
} // namespace grubin
