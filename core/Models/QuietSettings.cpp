/*
 * Converts the quiet settings to and from JSON, member by member, keeping each default that cannot
 * be read; only a value that is not an object fails.
 */
#include "Models/QuietSettings.hpp"

namespace grubin {

Json QuietSettings::toJson() const { return Json{{"duringCalls", duringCalls}, {"hours", hours.toJson()}}; }

std::optional<QuietSettings> QuietSettings::fromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    QuietSettings settings;
    readMemberInto(json, "duringCalls", settings.duringCalls);
    // A present "hours" that fails as a whole, such as a non-object, leaves the default hours in
    // place.
    if (const Json* hours = member(json, "hours")) {
        if (auto read = QuietHours::fromJson(*hours)) settings.hours = std::move(*read);
    }
    return settings;
}

} // namespace grubin
