/*
 * Encodes the ledger record as compact JSON and decodes it back. "allTime" and "months" are
 * required, while "since" and "monthCalendar" are optional. Any member that is present but does
 * not read fails the whole document. Encoding refuses a non-finite `since`.
 */
#include "Infestation/LedgerRecord.hpp"

namespace grubin {

std::optional<std::string> LedgerRecord::encoded() const {
    if (since && !since->isFinite()) return std::nullopt;
    Json json = Json::object();
    // Both "allTime" and "months" are always written, even when empty, because decoded() requires
    // both.
    json["allTime"] = allTime.toJson();
    Json monthsJson = Json::object();
    for (const auto& [key, tally] : months) monthsJson[key] = tally.toJson();
    json["months"] = std::move(monthsJson);
    if (since) json["since"] = dateJson(*since);
    // Left out when there is none, and read back as none.
    if (monthCalendar) json["monthCalendar"] = *monthCalendar;
    return dumpJson(json);
}

std::optional<LedgerRecord> LedgerRecord::decoded(std::string_view text) {
    const auto json = parseJson(text);
    if (!json || !json->is_object()) return std::nullopt;

    LedgerRecord record;
    const Json* allTime = member(*json, "allTime");
    if (!allTime) return std::nullopt;
    const auto allTimeTally = LedgerTally::fromJson(*allTime);
    if (!allTimeTally) return std::nullopt;
    record.allTime = *allTimeTally;

    const Json* months = member(*json, "months");
    if (!months || !months->is_object()) return std::nullopt;
    for (const auto& [key, value] : months->items()) {
        const auto tally = LedgerTally::fromJson(value);
        // One unreadable month tally rejects the whole document rather than dropping that month.
        if (!tally) return std::nullopt;
        record.months.emplace(key, *tally);
    }

    // Optional members: absent or null read as none, anything else must read.
    if (const Json* since = member(*json, "since")) {
        // A value that is present but does not read as a date, for example a non-finite one, fails
        // the record.
        record.since = readDate(*since);
        if (!record.since) return std::nullopt;
    }
    if (const Json* monthCalendar = member(*json, "monthCalendar")) {
        record.monthCalendar = readString(*monthCalendar);
        if (!record.monthCalendar) return std::nullopt;
    }
    return record;
}

} // namespace grubin
