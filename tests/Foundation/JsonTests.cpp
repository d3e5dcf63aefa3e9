/*
 * Checks the Json helpers: parseJson and parseStrictJson read text and return nullopt rather than
 * throwing, the read functions take a value only when its kind and range match exactly, and
 * dumpJson writes compact text. parseStrictJson also refuses a byte-order mark and a key repeated
 * within one object. readMemberInto is the lenient form that leaves the caller's default in place
 * when a member does not fit.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Foundation/Json.hpp"

namespace grubin {
namespace {

// Expected results for one JSON text read as int64 and as uint32; nullopt means the read must
// refuse it.
struct IntegerCase {
    const char* text;
    std::optional<std::int64_t> asInt64;
    std::optional<std::uint32_t> asUInt32;
};

TEST(StrictJsonReaders, IntegersNeverConvertSilently) {
    // A number with no fractional part, such as 5.0, counts as an integer, while 5.7 does not.
    // 4294967296 fits int64 but is one past the uint32 maximum. 18446744073709551615 and 1e300 fit
    // neither, and true, "5" and null are never converted.
    const IntegerCase cases[] = {
        {"5", 5, 5u},
        {"5.0", 5, 5u},
        {"5.7", std::nullopt, std::nullopt},
        {"-1", -1, std::nullopt},
        {"4294967296", 4294967296, std::nullopt},
        {"4294967295", 4294967295, 4294967295u},
        {"18446744073709551615", std::nullopt, std::nullopt},
        {"1e300", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"\"5\"", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = parseJson(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(readInt64(*value), c.asInt64) << c.text;
        EXPECT_EQ(readInteger<std::uint32_t>(*value), c.asUInt32) << c.text;
    }
}

TEST(StrictJsonReaders, KindsMustMatch) {
    // An integer member reads as a double, but a boolean is never read as a number or a string,
    // and null is not a string.
    const Json value = parseJson(R"({"b":true,"n":1,"s":"x","f":2.5,"z":null})").value();
    EXPECT_EQ(readBoolMember(value, "b"), true);
    EXPECT_EQ(readBoolMember(value, "n"), std::nullopt);
    EXPECT_EQ(readDoubleMember(value, "n"), 1.0);
    EXPECT_EQ(readDoubleMember(value, "f"), 2.5);
    EXPECT_EQ(readDoubleMember(value, "b"), std::nullopt);
    EXPECT_EQ(readStringMember(value, "s"), "x");
    EXPECT_EQ(readStringMember(value, "n"), std::nullopt);
    EXPECT_EQ(readStringMember(value, "z"), std::nullopt);
    EXPECT_EQ(readStringMember(value, "missing"), std::nullopt);
    // Asking an array for a member gives nullopt instead of failing.
    EXPECT_EQ(readStringMember(Json::array(), "s"), std::nullopt);
}

TEST(StrictJsonReaders, NonFiniteNumbersAreFailures) {
    // These values are built directly because JSON text cannot carry NaN or infinity; readDate
    // refuses them like readDouble does.
    EXPECT_EQ(readDouble(Json(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
    EXPECT_EQ(readDouble(Json(std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(readDate(Json(-std::numeric_limits<double>::infinity())), std::nullopt);
}

TEST(StrictJsonReaders, LenientMemberKeepsDefault) {
    const Json value = parseJson(R"({"count":"many","limit":7})").value();
    int count = 3;
    int limit = 3;
    // "many" is not a number, so count keeps its 3, while limit takes the 7.
    readMemberInto(value, "count", count);
    readMemberInto(value, "limit", limit);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(limit, 7);
}

TEST(JsonText, ParsingNeverThrows) {
    // Each text is malformed: empty, unclosed, a missing value, a truncated literal, bytes that
    // are not UTF-8, or trailing content after a complete value.
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "\xff\xfe", "1 2"}) {
        EXPECT_EQ(parseJson(text), std::nullopt) << text;
    }
}

TEST(JsonText, ATextIsJsonOnlyWhenAllOfItParsesAZeroByteIncluded) {
    using namespace std::string_literals;
    // Each text holds a raw zero byte, so a parser that stopped at the first zero would wrongly
    // take the valid prefix.
    for (const std::string& text : {R"({"a":1})"s + '\0', R"({"a":1})"s + '\0' + "tail", "[1]\0]"s, "\0"s,
                                    R"({"a":"x)"s + '\0' + R"("})"}) {
        EXPECT_EQ(parseJson(text), std::nullopt) << text.size();
        EXPECT_EQ(parseStrictJson(text), std::nullopt) << text.size();
    }
    // A zero character written as an escape is allowed and is kept in the string.
    EXPECT_EQ(parseJson(R"({"a":"\u0000"})"), (Json{{"a", "\0"s}}));
}

TEST(JsonText, StrictParsingRefusesAByteOrderMarkAndARepeatedKey) {
    struct Case {
        std::string text;
        bool isTaken;
    };
    const Case cases[] = {
        {R"({"a":1,"b":{"a":2},"c":[{"a":3},{"a":4}]})", true},
        {"\xEF\xBB\xBF{\"a\":1}", false},
        {" \xEF\xBB\xBF{\"a\":1}", false},
        {R"({"a":1,"a":1})", false},
        {R"({"a":1,"b":{"c":2,"c":3}})", false},
        {R"([{"a":1},{"b":2,"b":2}])", false},
        // The same key written with an escape is the same key.
        {R"({"a":1,"\u0061":2})", false},
        {"{", false},
    };
    for (const auto& [text, isTaken] : cases) EXPECT_EQ(parseStrictJson(text).has_value(), isTaken) << text;
}

TEST(JsonText, WritesCompactSortedKeysAndIntegralNumbersAsIntegers) {
    Json value;
    value["zeta"] = numberJson(45.0);
    value["alpha"] = numberJson(0.5);
    value["date"] = dateJson(Date{725760600});
    // Keys come out in sorted order, the integral 45.0 is written as 45, and a Date is written as
    // its seconds.
    EXPECT_EQ(dumpJson(value), R"({"alpha":0.5,"date":725760600,"zeta":45})");
}

TEST(JsonText, InvalidUtf8IsReplacedNotThrown) {
    const Json value = std::string("a\xff" "b");
    // Only the absence of an exception is checked here, not the text that is written.
    EXPECT_NO_THROW((void)dumpJson(value));
}

} // namespace
} // namespace grubin
