/*
 * Converts the persisted infestation record to and from a compact JSON document, and both
 * directions are all-or-nothing. Encoding first checks that every present date is finite and
 * returns nothing otherwise, so a partial document is never produced. Decoding requires
 * "isPausedIndefinitely", reads each optional member through the helpers below, and rejects the
 * whole document when any present member fails to read. The gourd and the tool-use map each have
 * their own writer or reader helper.
 */
#include "Infestation/InfestationRecord.hpp"

#include <vector>

#include "Foundation/Json.hpp"

namespace grubin {
namespace {

// An absent date counts as writable; only a present date that is not finite blocks encoding.
bool isWritable(const std::optional<Date>& date) { return !date || date->isFinite(); }

Json gourdJson(const GourdRecord& gourd) {
    Json batches = Json::array();
    for (const GourdRecord::Batch& batch : gourd.batches) {
        batches.push_back(Json{{"count", batch.count}, {"sealedAt", dateJson(batch.sealedAt)}});
    }
    Json json = Json::object();
    json["batches"] = std::move(batches);
    // The key is left out when there is no last use, and decoding reads an absent key back as
    // none.
    if (gourd.lastUsedAt) json["lastUsedAt"] = dateJson(*gourd.lastUsedAt);
    return json;
}

// gourdJson writes whatever it is given, so encoded() must call this check first to keep
// non-finite seal dates out of the output.
bool isWritable(const GourdRecord& gourd) {
    for (const GourdRecord::Batch& batch : gourd.batches) {
        if (!batch.sealedAt.isFinite()) return false;
    }
    return isWritable(gourd.lastUsedAt);
}

/// An optional date member: absent and null give none; anything but a finite number fails.
bool readOptionalDate(const Json& object, std::string_view key, std::optional<Date>& target) {
    const Json* found = member(object, key);
    if (!found) return true;
    // When the member is found, its read result replaces `target`, and a nullopt result makes the
    // caller fail the document.
    target = readDate(*found);
    return target.has_value();
}

std::optional<GourdRecord> readGourd(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    const Json* batches = member(json, "batches");
    if (!batches || !batches->is_array()) return std::nullopt;

    GourdRecord gourd;
    for (const Json& batchJson : *batches) {
        const auto count = readIntegerMember<std::int64_t>(batchJson, "count");
        const auto sealedAt = readDateMember(batchJson, "sealedAt");
        // A single bad batch rejects the whole gourd, and with it the whole record, rather than
        // dropping that batch; batch order is kept.
        if (!count || !sealedAt) return std::nullopt;
        gourd.batches.push_back({*count, *sealedAt});
    }
    if (!readOptionalDate(json, "lastUsedAt", gourd.lastUsedAt)) return std::nullopt;
    return gourd;
}

// Keys are taken as they stand and are not checked against the tools; only the values must read as
// dates.
std::optional<std::map<std::string, Date>> readLastExterminations(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    std::map<std::string, Date> uses;
    for (const auto& [key, value] : json.items()) {
        const auto date = readDate(value);
        if (!date) return std::nullopt;
        uses.emplace(key, *date);
    }
    return uses;
}

} // namespace

std::optional<std::string> InfestationRecord::encoded() const {
    // All the checks run before any JSON is built, so a record with a non-finite date yields
    // nothing at all.
    if (!isWritable(occupiedSince) || !isWritable(pausedUntil) || !isWritable(clearedUntil)) return std::nullopt;
    if (gourd && !isWritable(*gourd)) return std::nullopt;

    Json json = Json::object();
    if (occupiedSince) json["occupiedSince"] = dateJson(*occupiedSince);
    if (pausedUntil) json["pausedUntil"] = dateJson(*pausedUntil);
    // Always written, even when false, because decoded() fails without it.
    json["isPausedIndefinitely"] = isPausedIndefinitely;
    if (clearedUntil) json["clearedUntil"] = dateJson(*clearedUntil);
    if (lastExterminations) {
        Json uses = Json::object();
        for (const auto& [tool, date] : *lastExterminations) {
            // The map's dates are checked here during the build; returning discards the partly
            // built document.
            if (!date.isFinite()) return std::nullopt;
            uses[tool] = dateJson(date);
        }
        // A present but empty map is written as {}, so it reads back as a present empty map and
        // compares equal.
        json["lastExterminations"] = std::move(uses);
    }
    if (gourd) json["gourd"] = gourdJson(*gourd);
    return dumpJson(json);
}

std::optional<InfestationRecord> InfestationRecord::decoded(std::string_view text) {
    const auto json = parseJson(text);
    if (!json || !json->is_object()) return std::nullopt;

    InfestationRecord record;
    // This is the only required member, so even an otherwise empty document fails without it.
    const auto isPausedIndefinitely = readBoolMember(*json, "isPausedIndefinitely");
    if (!isPausedIndefinitely) return std::nullopt;
    record.isPausedIndefinitely = *isPausedIndefinitely;

    if (!readOptionalDate(*json, "occupiedSince", record.occupiedSince)) return std::nullopt;
    if (!readOptionalDate(*json, "pausedUntil", record.pausedUntil)) return std::nullopt;
    if (!readOptionalDate(*json, "clearedUntil", record.clearedUntil)) return std::nullopt;
    if (const Json* uses = member(*json, "lastExterminations")) {
        record.lastExterminations = readLastExterminations(*uses);
        if (!record.lastExterminations) return std::nullopt;
    }
    if (const Json* gourd = member(*json, "gourd")) {
        record.gourd = readGourd(*gourd);
        if (!record.gourd) return std::nullopt;
    }
    return record;
}

} // namespace grubin
