#pragma once

#include <vector>

#include "Infestation/GuestTicket.hpp"
#include "Models/GuestList.hpp"

namespace grubin::RosterPlanner {

/// One arrival wave brings this share of the roster, raised to the next whole guest.
inline constexpr double waveShare = 0.25;

/// Every guest of the list in arrival order: a smooth weighted round-robin over the enabled
/// species, weighted by their counts, earlier species first on equal weights. Each species'
/// ordinals run from 0 upwards.
std::vector<GuestTicket> roster(const GuestList& guests);

} // namespace grubin::RosterPlanner
