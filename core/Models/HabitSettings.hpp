#pragma once

#include <functional>

#include "Foundation/ClosedRange.hpp"
#include "Foundation/Json.hpp"
#include "Models/GatheringPlace.hpp"
#include "Models/GrowthInterval.hpp"
#include "Models/PopulationGrowth.hpp"
#include "Models/RoamingArea.hpp"

namespace grubin {

/// How the guests arrive and behave, and how the overlay runs.
struct HabitSettings {
    /// Seconds.
    static constexpr ClosedRange<double> scatterDurationRange{10.0, 300.0};
    static constexpr ClosedRange<double> scareSensitivityRange{0.0, 1.0};

    PopulationGrowth growth = PopulationGrowth::gradual;
    GrowthInterval growthInterval = GrowthInterval::oneHour;
    bool scouts = true;
    GatheringPlace gatheringPlace = GatheringPlace::dockTrash;
    RoamingArea roamingArea = RoamingArea::allDisplays;
    bool cursorScare = true;
    double scareSensitivity = 0.5;
    bool hoverScatters = true;
    /// Seconds.
    double scatterDuration = 45.0;
    bool clickStartles = true;
    bool mosquitoesSeekCursor = true;
    bool nocturnalRhythm = true;
    bool showOverFullScreenApps = false;
    bool hideFromScreenCapture = false;
    bool energySaver = true;
    bool smoothAnimation = false;

    /// `scareSensitivity` and `scatterDuration` clamped into their ranges; decoding leaves
    /// them as stored, so the settings record applies this whenever it is normalised.
    HabitSettings normalized() const;

    /// All sixteen members, enumerations by raw value.
    Json toJson() const;
    /// Each member that is missing or unreadable keeps its default; anything that is not an
    /// object reads as the defaults.
    static HabitSettings fromJson(const Json& json);

    friend bool operator==(const HabitSettings&, const HabitSettings&) = default;
};

} // namespace grubin

template <>
struct std::hash<grubin::HabitSettings> {
    size_t operator()(const grubin::HabitSettings& habits) const noexcept;
};
