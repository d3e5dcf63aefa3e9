#pragma once

#include <cstdint>
#include <optional>

#include "Foundation/Json.hpp"
#include "Models/GeneralSettings.hpp"
#include "Models/GuestList.hpp"
#include "Models/HabitSettings.hpp"
#include "Models/QuietSettings.hpp"
#include "Models/TrashRules.hpp"

namespace grubin {

/// The whole persisted settings record.
struct AppSettings {
    static constexpr std::int64_t currentVersion = 1;

    std::int64_t version = currentVersion;
    GuestList guests = GuestList::defaults();
    TrashRules rules = TrashRules::defaults();
    HabitSettings habits;
    GeneralSettings general;
    QuietSettings quiet;

    /// The default record, built once and shared.
    static const AppSettings& defaults();

    /// A copy with version 1 and every member in its normalised form.
    AppSettings normalized() const;

    Json toJson() const;
    /// Lenient member by member, normalised; nullopt only for a value that is not an object.
    static std::optional<AppSettings> fromJson(const Json& json);

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

} // namespace grubin
