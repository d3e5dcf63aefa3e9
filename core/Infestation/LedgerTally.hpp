#pragma once

#include <cstdint>
#include <optional>

#include "Foundation/Json.hpp"
#include "Infestation/LedgerEntry.hpp"

namespace grubin {

/// The house ledger's six counters, for all time or for one month.
struct LedgerTally {
    std::int64_t emptied = 0;
    std::int64_t bytesFreed = 0;
    std::int64_t sprayed = 0;
    std::int64_t burned = 0;
    std::int64_t bottled = 0;
    std::int64_t shooed = 0;

    bool isEmpty() const;

    /// Books one entry. A negative payload counts as 0 and sums saturate, so booking never
    /// lowers a counter.
    void add(const LedgerEntry& entry);
    /// Adds another tally counter by counter, saturating.
    void merge(const LedgerTally& other);

    /// An object with all six counters as integers.
    Json toJson() const;
    /// All six counters must be present and be integers in the signed 64-bit range.
    static std::optional<LedgerTally> fromJson(const Json& json);

    friend bool operator==(const LedgerTally&, const LedgerTally&) = default;
};

} // namespace grubin
