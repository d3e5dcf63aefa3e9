#pragma once

#include <optional>

#include "Foundation/Json.hpp"
#include "Models/QuietHours.hpp"

namespace grubin {

/// The `quiet` member of the settings: whether a call keeps the guests away, and the quiet hours.
struct QuietSettings {
    bool duringCalls = true;
    QuietHours hours;

    Json toJson() const;
    /// Lenient member by member; quiet hours that fail as a whole keep their defaults. Only a
    /// value that is not an object fails.
    static std::optional<QuietSettings> fromJson(const Json& json);

    friend bool operator==(const QuietSettings&, const QuietSettings&) = default;
};

} // namespace grubin
