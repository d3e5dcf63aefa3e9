/*
 * Clamps, serialises, deserialises and hashes the habit settings. fromJson takes stored values as
 * they are, so a scare sensitivity of 3 survives decoding until normalized() brings it down to 1.
 * toJson writes the two ranged doubles through numberJson and the four enumerations by raw value.
 */
#include "Models/HabitSettings.hpp"

#include "Foundation/Hash.hpp"

namespace grubin {

// Only the two ranged doubles need clamping; every other member is a bool or an enumeration.
// Example: a scatter duration of 5 becomes 10, and one of 900 becomes 300.
HabitSettings HabitSettings::normalized() const {
    HabitSettings habits = *this;
    habits.scareSensitivity = scareSensitivityRange.clamped(scareSensitivity);
    habits.scatterDuration = scatterDurationRange.clamped(scatterDuration);
    return habits;
}

// Each key here is the one fromJson reads for the same member.
Json HabitSettings::toJson() const {
    return Json{
        {"growth", rawValueJson(growth)},
        {"growthInterval", rawValueJson(growthInterval)},
        {"scouts", scouts},
        {"gatheringPlace", rawValueJson(gatheringPlace)},
        {"roamingArea", rawValueJson(roamingArea)},
        {"cursorScare", cursorScare},
        {"scareSensitivity", numberJson(scareSensitivity)},
        {"hoverScatters", hoverScatters},
        {"scatterDuration", numberJson(scatterDuration)},
        {"clickStartles", clickStartles},
        {"mosquitoesSeekCursor", mosquitoesSeekCursor},
        {"nocturnalRhythm", nocturnalRhythm},
        {"showOverFullScreenApps", showOverFullScreenApps},
        {"hideFromScreenCapture", hideFromScreenCapture},
        {"energySaver", energySaver},
        {"smoothAnimation", smoothAnimation},
    };
}

// No range check happens here; each key is read on its own, in the order toJson writes it.
HabitSettings HabitSettings::fromJson(const Json& json) {
    HabitSettings habits;
    readRawValueInto(json, "growth", habits.growth);
    readRawValueInto(json, "growthInterval", habits.growthInterval);
    readMemberInto(json, "scouts", habits.scouts);
    readRawValueInto(json, "gatheringPlace", habits.gatheringPlace);
    readRawValueInto(json, "roamingArea", habits.roamingArea);
    readMemberInto(json, "cursorScare", habits.cursorScare);
    readMemberInto(json, "scareSensitivity", habits.scareSensitivity);
    readMemberInto(json, "hoverScatters", habits.hoverScatters);
    readMemberInto(json, "scatterDuration", habits.scatterDuration);
    readMemberInto(json, "clickStartles", habits.clickStartles);
    readMemberInto(json, "mosquitoesSeekCursor", habits.mosquitoesSeekCursor);
    readMemberInto(json, "nocturnalRhythm", habits.nocturnalRhythm);
    readMemberInto(json, "showOverFullScreenApps", habits.showOverFullScreenApps);
    readMemberInto(json, "hideFromScreenCapture", habits.hideFromScreenCapture);
    readMemberInto(json, "energySaver", habits.energySaver);
    readMemberInto(json, "smoothAnimation", habits.smoothAnimation);
    return habits;
}

} // namespace grubin

// Hashes all sixteen members that the defaulted operator== compares, so equal settings hash alike.
size_t std::hash<grubin::HabitSettings>::operator()(const grubin::HabitSettings& habits) const noexcept {
    return grubin::hashValues(habits.growth, habits.growthInterval, habits.scouts, habits.gatheringPlace,
                              habits.roamingArea, habits.cursorScare, habits.scareSensitivity, habits.hoverScatters,
                              habits.scatterDuration, habits.clickStartles, habits.mosquitoesSeekCursor,
                              habits.nocturnalRhythm, habits.showOverFullScreenApps, habits.hideFromScreenCapture,
                              habits.energySaver, habits.smoothAnimation);
}
