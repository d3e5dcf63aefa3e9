/*
 * Shorthands for tests: building a GuestTicket from a species with defaults, and reading off the
 * ids of a list of tickets.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Infestation/GuestTicket.hpp"

namespace grubin::testsupport {

// The ordinal defaults to 0 and the size to medium.
inline GuestTicket ticket(InsectSpecies species, std::int64_t ordinal = 0, InsectSize size = InsectSize::medium) {
    return GuestTicket(species, ordinal, size);
}

/// The tickets' ids, in order.
inline std::vector<std::string> ids(const std::vector<GuestTicket>& tickets) {
    std::vector<std::string> result;
    for (const GuestTicket& ticket : tickets) result.push_back(ticket.id());
    return result;
}

} // namespace grubin::testsupport
