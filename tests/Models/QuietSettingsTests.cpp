/*
 * Checks QuietSettings, a duringCalls flag plus nested QuietHours written as an inner object. Its
 * reader is lenient: wrong-typed members keep their defaults, and only a document that is not an
 * object gives an empty optional.
 */
#include <gtest/gtest.h>

#include "Models/QuietSettings.hpp"

namespace grubin {
namespace {

TEST(QuietSettings, JsonFormAndLenientReading) {
    EXPECT_EQ(dumpJson(QuietSettings().toJson()),
              R"({"duringCalls":true,"hours":{"end":1080,"isEnabled":false,"start":540,"weekdays":[2,3,4,5,6]}})");

    QuietSettings changed;
    changed.duringCalls = false;
    changed.hours.isEnabled = true;
    EXPECT_EQ(QuietSettings::fromJson(changed.toJson()), changed);

    EXPECT_EQ(QuietSettings::fromJson(parseJson("{}").value()), QuietSettings());
    // An "hours" member that is not an object leaves the default QuietHours.
    EXPECT_EQ(QuietSettings::fromJson(parseJson(R"({"duringCalls":false,"hours":5})").value())->hours, QuietHours());
    // "no" is not a JSON boolean, so duringCalls keeps its default true. The partial hours object
    // still supplies its start.
    const auto partial = QuietSettings::fromJson(parseJson(R"({"duringCalls":"no","hours":{"start":60}})").value());
    ASSERT_TRUE(partial);
    EXPECT_TRUE(partial->duringCalls);
    EXPECT_EQ(partial->hours.start, 60);
    EXPECT_EQ(QuietSettings::fromJson(parseJson("[true]").value()), std::nullopt);
}

} // namespace
} // namespace grubin
