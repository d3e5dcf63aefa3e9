#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Foundation/Date.hpp"
#include "Infestation/GuestTicket.hpp"
#include "Models/GrowthInterval.hpp"
#include "Models/GuestList.hpp"
#include "Models/PopulationGrowth.hpp"

namespace grubin::RosterPlanner {

/// One arrival wave brings this share of the roster, raised to the next whole guest.
inline constexpr double waveShare = 0.25;

/// Every guest of the list in arrival order: a smooth weighted round-robin over the enabled
/// species, weighted by their counts, earlier species first on equal weights. Each species'
/// ordinals run from 0 upwards.
std::vector<GuestTicket> roster(const GuestList& guests);

/// How many of the roster's first `total` tickets are present `elapsed` seconds into an
/// occupation: all at once, or a wave at the start and one more at each whole interval.
std::int64_t population(std::int64_t total, TimeInterval elapsed, PopulationGrowth growth, GrowthInterval interval);

/// When the next wave of an occupation begun at `since` is due; nullopt once the roster is
/// complete and when guests arrive all at once.
std::optional<Date> nextWave(std::int64_t total, Date since, Date now, PopulationGrowth growth,
                             GrowthInterval interval);

} // namespace grubin::RosterPlanner
