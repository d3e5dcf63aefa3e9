/*
 * Checks the property readers against hand-built replies, with no server. Each case sets a type, a
 * format, a claimed item count, a count of bytes left unread and the bytes themselves. The 32-bit
 * readers accept a property only when all of these agree with a whole property of the expected
 * type, and the single-item reader only when there is exactly one item. The text reader needs
 * 8-bit data of the expected type with a claimed length matching its bytes, and a missing reply
 * reads as absent everywhere.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/X11/X11Property.hpp"

namespace grubin {
namespace {

constexpr xcb_atom_t cardinal = XCB_ATOM_CARDINAL;

/// A property as the server could send it: `items` 32-bit values with the claimed shape.
struct Property32 {
    xcb_atom_t type = cardinal;
    std::uint8_t format = 32;
    // Kept apart from values so a case can claim a count the bytes do not hold.
    std::uint32_t claimedItems = 0;
    // Nonzero means the server left part of the property unread.
    std::uint32_t bytesAfter = 0;
    std::vector<std::uint32_t> values;

    // The span points into values, so the Property32 must outlive the RawProperty; each use here
    // keeps it alive for the whole check.
    RawProperty raw() const {
        return RawProperty{type, format, claimedItems, bytesAfter,
                           std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(values.data()),
                                                         values.size() * 4)};
    }
};

// Builds a consistent shape: the claimed count equals the values sent and nothing is left unread.
Property32 whole(std::vector<std::uint32_t> values, xcb_atom_t type = cardinal) {
    const auto count = static_cast<std::uint32_t>(values.size());
    return Property32{type, 32, count, 0, std::move(values)};
}

struct ReadCase {
    const char* name;
    Property32 property;
    std::optional<std::vector<std::uint32_t>> items;
    std::optional<std::uint32_t> single;
};

class CheckedPropertyRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CheckedPropertyRead, TakesOnlyWholePropertiesOfTheExpectedShape) {
    const auto& c = GetParam();
    const RawProperty raw = c.property.raw();
    // propertyItems32 gives a view of every item and propertyItem32 a single value, both checked
    // against cardinal.
    const auto items = propertyItems32(raw, cardinal);
    ASSERT_EQ(items.has_value(), c.items.has_value()) << c.name;
    if (items) {
        EXPECT_EQ(std::vector<std::uint32_t>(items->begin(), items->end()), *c.items) << c.name;
    }
    EXPECT_EQ(propertyItem32(raw, cardinal), c.single) << c.name;
}

// Only the first three agree in every part; the 8-bit case claims 4 items for its 4 bytes and the
// 16-bit case 2 for 4, so only their format rejects them.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedPropertyRead,
    ::testing::Values(
        ReadCase{"one value", whole({7}), std::vector<std::uint32_t>{7}, 7},
        ReadCase{"several values", whole({1, 2, 3}), std::vector<std::uint32_t>{1, 2, 3}, std::nullopt},
        ReadCase{"empty", whole({}), std::vector<std::uint32_t>{}, std::nullopt},
        ReadCase{"another type", whole({7}, XCB_ATOM_ATOM), std::nullopt, std::nullopt},
        ReadCase{"missing (type none)", whole({}, XCB_ATOM_NONE), std::nullopt, std::nullopt},
        ReadCase{"8-bit format", Property32{cardinal, 8, 4, 0, {7}}, std::nullopt, std::nullopt},
        ReadCase{"16-bit format", Property32{cardinal, 16, 2, 0, {7}}, std::nullopt, std::nullopt},
        ReadCase{"more items claimed than sent", Property32{cardinal, 32, 2, 0, {7}}, std::nullopt, std::nullopt},
        ReadCase{"fewer items claimed than sent", Property32{cardinal, 32, 1, 0, {7, 8}}, std::nullopt, std::nullopt},
        ReadCase{"cut short", Property32{cardinal, 32, 1, 4, {7}}, std::nullopt, std::nullopt}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (auto& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(CheckedPropertyRead, FixedCountsMustMatch) {
    // With a count in the template, the number of items must equal it exactly: three or five give
    // nothing.
    EXPECT_EQ((propertyItems32<4>(whole({1, 2, 3, 4}).raw(), cardinal)), (std::array<std::uint32_t, 4>{1, 2, 3, 4}));
    EXPECT_FALSE((propertyItems32<4>(whole({1, 2, 3}).raw(), cardinal)));
    EXPECT_FALSE((propertyItems32<4>(whole({1, 2, 3, 4, 5}).raw(), cardinal)));
}

TEST(CheckedPropertyRead, TextNeedsEightBitsOfTheExpectedType) {
    // Eleven characters plus the literal's closing null make 12 bytes, and the reader keeps all of
    // them, inner null included.
    const char text[] = "xterm\0XTerm";
    const auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text), sizeof text);
    const RawProperty property{XCB_ATOM_STRING, 8, sizeof text, 0, bytes};
    EXPECT_EQ(propertyText(property, XCB_ATOM_STRING), std::string_view(text, sizeof text));
    // A wrong expected type, a 32-bit format, and a claimed length one past the bytes each give
    // nothing.
    EXPECT_FALSE(propertyText(property, cardinal));
    EXPECT_FALSE(propertyText(RawProperty{XCB_ATOM_STRING, 32, 3, 0, bytes}, XCB_ATOM_STRING));
    EXPECT_FALSE(propertyText(RawProperty{XCB_ATOM_STRING, 8, sizeof text + 1, 0, bytes}, XCB_ATOM_STRING));
    // An expected type the server could not intern matches nothing.
    EXPECT_FALSE(propertyText(RawProperty{XCB_ATOM_NONE, 8, sizeof text, 0, bytes}, XCB_ATOM_NONE));
}

TEST(CheckedPropertyRead, NoReplyIsAbsent) {
    // A default PropertyReply holds no reply, so each reader gives nothing.
    const PropertyReply none;
    EXPECT_FALSE(none.items32(cardinal));
    EXPECT_FALSE(none.item32(cardinal));
    EXPECT_FALSE(none.text(XCB_ATOM_STRING));
}

} // namespace
} // namespace grubin
