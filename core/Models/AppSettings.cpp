/*
 * Holds the default settings record, normalises a record and reads and writes it as JSON. fromJson
 * starts from the defaults and replaces only the members that read, then normalises. A stored
 * record with missing or broken members therefore still yields a full record.
 */
#include "Models/AppSettings.hpp"

namespace grubin {

const AppSettings& AppSettings::defaults() {
    // Built on the first call; the language makes this local static's initialisation thread-safe.
    static const AppSettings settings;
    return settings;
}

AppSettings AppSettings::normalized() const {
    AppSettings copy = *this;
    // Stamps the current version whatever version the record carried.
    copy.version = currentVersion;
    copy.guests = guests.normalized();
    copy.rules = rules.normalized();
    copy.habits = habits.normalized();
    copy.quiet.hours = quiet.hours.normalized();
    return copy;
}

Json AppSettings::toJson() const {
    return Json{
        {"version", version},
        {"guests", guests.toJson()},
        {"rules", rules.toJson()},
        {"habits", habits.toJson()},
        {"general", general.toJson()},
        {"quiet", quiet.toJson()},
    };
}

std::optional<AppSettings> AppSettings::fromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    AppSettings settings;
    // The stored version selects nothing; any integer is accepted and normalised away.
    readMemberInto(json, "version", settings.version);
    // Guests, habits and general replace their defaults only when the member is an object. Rules
    // and quiet replace theirs only when their own fromJson succeeds; otherwise the default stays.
    if (const Json* guests = member(json, "guests"); guests && guests->is_object()) {
        settings.guests = GuestList::fromJson(*guests);
    }
    if (const Json* rules = member(json, "rules")) {
        if (auto read = TrashRules::fromJson(*rules)) settings.rules = *read;
    }
    if (const Json* habits = member(json, "habits"); habits && habits->is_object()) {
        settings.habits = HabitSettings::fromJson(*habits);
    }
    if (const Json* general = member(json, "general"); general && general->is_object()) {
        settings.general = GeneralSettings::fromJson(*general);
    }
    if (const Json* quiet = member(json, "quiet")) {
        if (auto read = QuietSettings::fromJson(*quiet)) settings.quiet = *read;
    }
    return settings.normalized();
}

} // namespace grubin
