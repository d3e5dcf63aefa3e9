/*
 * Checks that HotKey writes its key code, modifier flags and display text to JSON and reads them
 * back unchanged. Its reader is strict: it returns an empty optional unless all three members are
 * present with exact types and ranges.
 */
#include <gtest/gtest.h>

#include "Models/HotKey.hpp"

namespace grubin {
namespace {

TEST(HotKey, StoredAsRecorded) {
    // The three modifier flags are OR-ed together and written as 6400 under "modifiers". The
    // display text is stored exactly as given.
    const HotKey hotKey{2, HotKey::controlModifier | HotKey::optionModifier | HotKey::commandModifier,
                        "\u2303\u2325\u2318D"};
    EXPECT_EQ(dumpJson(hotKey.toJson()), R"({"display":"⌃⌥⌘D","keyCode":2,"modifiers":6400})");
    EXPECT_EQ(HotKey::fromJson(*parseJson(dumpJson(hotKey.toJson()))), hotKey);

    const HotKey bare{0, 0, ""};
    EXPECT_EQ(HotKey::fromJson(bare.toJson()), bare);
    // 4294967295 is the largest 32-bit unsigned value, so both numbers round-trip at their upper
    // bound. One more, 4294967296, is among the rejected inputs below.
    const HotKey widest{4294967295u, 4294967295u, "x"};
    EXPECT_EQ(HotKey::fromJson(*parseJson(dumpJson(widest.toJson()))), widest);

    // The display text takes part in equality, so the same code and modifiers with different text
    // compare unequal.
    EXPECT_NE(hotKey, (HotKey{2, 6400, "D"}));
}

TEST(HotKey, StrictJson) {
    // An integral 2.0 is accepted as a key code, and unknown members such as "extra" are ignored.
    EXPECT_EQ(HotKey::fromJson(*parseJson(R"({"keyCode":2.0,"modifiers":256,"display":"⌘D","extra":[]})")),
              (HotKey{2, 256, "⌘D"}));
    const char* invalid[] = {
        R"({"keyCode":2,"modifiers":256})",
        R"({"keyCode":2,"modifiers":256,"display":null})",
        R"({"keyCode":-1,"modifiers":256,"display":"D"})",
        R"({"keyCode":4294967296,"modifiers":256,"display":"D"})",
        R"({"keyCode":2,"modifiers":256.5,"display":"D"})",
        R"({"keyCode":"2","modifiers":256,"display":"D"})",
        R"({"KeyCode":2,"modifiers":256,"display":"D"})",
        R"({"keyCode":2,"modifiers":256,"display":7})",
        R"([2,256,"D"])",
    };
    // The rejected texts are: a missing display, a null display, a non-string display, negative,
    // oversized, fractional or string numbers, a miscased key, and an array document.
    for (const char* text : invalid) EXPECT_EQ(HotKey::fromJson(*parseJson(text)), std::nullopt) << text;
}

} // namespace
} // namespace grubin
