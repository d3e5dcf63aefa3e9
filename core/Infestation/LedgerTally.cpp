/*
 * Books ledger entries into six 64-bit counters, merges one tally into another and converts a
 * tally to and from JSON. The `counters` table pairs each JSON member name with a pointer to the
 * member it names, so merge, toJson and fromJson all walk the same six members. Only add switches
 * on the entry kind, and it decides which counter an entry raises and by how much.
 */
#include "Infestation/LedgerTally.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "Foundation/SaturatingArithmetic.hpp"

namespace grubin {
namespace {

using Counter = std::int64_t LedgerTally::*;

// A member added to LedgerTally without a row here is left out of merge, toJson and fromJson.
constexpr std::array<std::pair<std::string_view, Counter>, 6> counters{{
    {"emptied", &LedgerTally::emptied},
    {"bytesFreed", &LedgerTally::bytesFreed},
    {"sprayed", &LedgerTally::sprayed},
    {"burned", &LedgerTally::burned},
    {"bottled", &LedgerTally::bottled},
    {"shooed", &LedgerTally::shooed},
}};

} // namespace

// Compares with a default-constructed tally through the defaulted operator==, so it holds only
// when all six counters are zero.
bool LedgerTally::isEmpty() const { return *this == LedgerTally{}; }

void LedgerTally::add(const LedgerEntry& entry) {
    // A payload of -5 books 0 and leaves its counter unchanged.
    const std::int64_t amount = std::max<std::int64_t>(entry.payload(), 0);
    switch (entry.kind()) {
    case LedgerEntry::Kind::emptied:
        // Emptied and shooed entries count 1 each whatever their payload; an emptied entry also
        // adds its payload to bytesFreed.
        emptied = saturatingAdd<std::int64_t>(emptied, 1);
        bytesFreed = saturatingAdd(bytesFreed, amount);
        break;
    case LedgerEntry::Kind::sprayed: sprayed = saturatingAdd(sprayed, amount); break;
    case LedgerEntry::Kind::burned: burned = saturatingAdd(burned, amount); break;
    case LedgerEntry::Kind::bottled: bottled = saturatingAdd(bottled, amount); break;
    case LedgerEntry::Kind::shooed: shooed = saturatingAdd<std::int64_t>(shooed, 1); break;
    }
}

void LedgerTally::merge(const LedgerTally& other) {
    for (const auto& [name, counter] : counters) this->*counter = saturatingAdd(this->*counter, other.*counter);
}

Json LedgerTally::toJson() const {
    Json json = Json::object();
    for (const auto& [name, counter] : counters) json[std::string(name)] = this->*counter;
    return json;
}

std::optional<LedgerTally> LedgerTally::fromJson(const Json& json) {
    LedgerTally tally;
    for (const auto& [name, counter] : counters) {
        // A single missing or unreadable member fails the whole read, so no partly filled tally is
        // ever returned.
        const auto value = readIntegerMember<std::int64_t>(json, name);
        if (!value) return std::nullopt;
        tally.*counter = *value;
    }
    return tally;
}

} // namespace grubin
