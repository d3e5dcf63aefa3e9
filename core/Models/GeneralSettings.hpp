#pragma once

#include <functional>
#include <optional>

#include "Foundation/Json.hpp"
#include "Geometry/Point.hpp"
#include "Models/AppLanguage.hpp"
#include "Models/HotKey.hpp"
#include "Models/TrashLocationOptions.hpp"

namespace grubin {

/// The application preferences.
struct GeneralSettings {
    AppLanguage language = AppLanguage::system;
    bool showMenuBarIcon = true;
    bool showTrashSizeInMenuBar = false;
    bool confirmBeforeEmptying = true;
    bool garbageTruck = true;
    bool garbageTruckSound = true;
    bool playSounds = true;
    TrashLocationOptions trashLocations;
    bool anonymousStatistics = true;
    bool hasCompletedOnboarding = false;
    /// None: no hot key is registered.
    std::optional<HotKey> doNotDisturbHotKey;
    /// None: the desktop bin opens at its default place.
    std::optional<Point> desktopBinOrigin;

    /// Every member; the two optional ones only when present, never as null.
    Json toJson() const;
    /// Each member that is missing or unreadable keeps its default; anything that is not an
    /// object reads as the defaults.
    static GeneralSettings fromJson(const Json& json);

    friend bool operator==(const GeneralSettings&, const GeneralSettings&) = default;
};

} // namespace grubin

template <>
struct std::hash<grubin::GeneralSettings> {
    size_t operator()(const grubin::GeneralSettings& general) const noexcept;
};
