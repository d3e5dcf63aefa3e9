/*
 * Checks that a GuestTicket's id() is built from species and ordinal alone, while equality and
 * hashing also take its size, so tickets that differ only in size share an id yet stay distinct.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "Infestation/GuestTicket.hpp"

namespace grubin {
namespace {

TEST(GuestTicket, IdentifierIsSpeciesAndOrdinalOnly) {
    const GuestTicket large(InsectSpecies::ant, 12, InsectSize::large);
    const GuestTicket small(InsectSpecies::ant, 12, InsectSize::small);
    EXPECT_EQ(large.id(), "ant-12");
    EXPECT_EQ(small.id(), "ant-12");
    EXPECT_EQ(GuestTicket(InsectSpecies::ant, 0, InsectSize::small).id(), "ant-0");
    EXPECT_EQ(GuestTicket(InsectSpecies::stagBeetle, 11, InsectSize::medium).id(), "stagBeetle-11");

    // Equality and hashing take all four fields.
    EXPECT_NE(large, small);
    EXPECT_EQ(large, GuestTicket(InsectSpecies::ant, 12, InsectSize::large));
    // The third ticket equals the first, so only two remain.
    const std::unordered_set<GuestTicket> tickets{large, small, GuestTicket(InsectSpecies::ant, 12, InsectSize::large)};
    EXPECT_EQ(tickets.size(), 2u);
}

} // namespace
} // namespace grubin
