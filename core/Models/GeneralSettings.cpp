/*
 * Converts the application preferences to and from JSON and hashes them. toJson writes plain
 * members directly, enumerations by raw value and nested records through their own toJson.
 * fromJson starts from the default preferences and overwrites one member at a time, handing nested
 * records to their own fromJson.
 */
#include "Models/GeneralSettings.hpp"

#include "Foundation/Hash.hpp"

namespace grubin {
namespace {

/// The origin is stored as [x, y].
std::optional<Point> readPoint(const Json& json) {
    // Anything but a two-element array, such as [x] or an object, reads as no origin.
    if (!json.is_array() || json.size() != 2) return std::nullopt;
    const auto x = readDouble(json[0]);
    const auto y = readDouble(json[1]);
    // One unreadable coordinate discards the whole point rather than keeping half of it.
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

} // namespace

Json GeneralSettings::toJson() const {
    Json json{
        {"language", rawValueJson(language)},
        {"showMenuBarIcon", showMenuBarIcon},
        {"showTrashSizeInMenuBar", showTrashSizeInMenuBar},
        {"confirmBeforeEmptying", confirmBeforeEmptying},
        {"garbageTruck", garbageTruck},
        {"garbageTruckSound", garbageTruckSound},
        {"playSounds", playSounds},
        {"trashLocations", trashLocations.toJson()},
        {"anonymousStatistics", anonymousStatistics},
        {"hasCompletedOnboarding", hasCompletedOnboarding},
    };
    if (doNotDisturbHotKey) json["doNotDisturbHotKey"] = doNotDisturbHotKey->toJson();
    // Written as [x, y], the shape readPoint expects when reading it back.
    if (desktopBinOrigin) json["desktopBinOrigin"] = Json::array({numberJson(desktopBinOrigin->x), numberJson(desktopBinOrigin->y)});
    return json;
}

GeneralSettings GeneralSettings::fromJson(const Json& json) {
    GeneralSettings general;
    readRawValueInto(json, "language", general.language);
    readMemberInto(json, "showMenuBarIcon", general.showMenuBarIcon);
    readMemberInto(json, "showTrashSizeInMenuBar", general.showTrashSizeInMenuBar);
    readMemberInto(json, "confirmBeforeEmptying", general.confirmBeforeEmptying);
    readMemberInto(json, "garbageTruck", general.garbageTruck);
    readMemberInto(json, "garbageTruckSound", general.garbageTruckSound);
    readMemberInto(json, "playSounds", general.playSounds);
    // Without the key the default trash locations stay; a present key is handed whole to
    // TrashLocationOptions::fromJson.
    if (const Json* stored = member(json, "trashLocations")) general.trashLocations = TrashLocationOptions::fromJson(*stored);
    readMemberInto(json, "anonymousStatistics", general.anonymousStatistics);
    readMemberInto(json, "hasCompletedOnboarding", general.hasCompletedOnboarding);
    // A key that is present but does not read as a hot key leaves no hot key.
    if (const Json* stored = member(json, "doNotDisturbHotKey")) general.doNotDisturbHotKey = HotKey::fromJson(*stored);
    if (const Json* stored = member(json, "desktopBinOrigin")) general.desktopBinOrigin = readPoint(*stored);
    return general;
}

} // namespace grubin

size_t std::hash<grubin::GeneralSettings>::operator()(const grubin::GeneralSettings& general) const noexcept {
    const auto& origin = general.desktopBinOrigin;
    // The presence flag keeps an absent origin from hashing like an origin at (0, 0), which the
    // defaulted operator== also tells apart.
    return grubin::hashValues(general.language, general.showMenuBarIcon, general.showTrashSizeInMenuBar,
                              general.confirmBeforeEmptying, general.garbageTruck, general.garbageTruckSound,
                              general.playSounds, general.trashLocations, general.anonymousStatistics,
                              general.hasCompletedOnboarding, general.doNotDisturbHotKey, origin.has_value(),
                              origin ? origin->x : 0.0, origin ? origin->y : 0.0);
}
