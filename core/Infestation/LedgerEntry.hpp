#pragma once

#include <cstdint>

namespace grubin {

/// One event the house ledger can book.
class LedgerEntry {
public:
    enum class Kind { emptied, sprayed, burned, bottled, shooed };

    /// The Trash was emptied, freeing `bytes`.
    static constexpr LedgerEntry emptied(std::int64_t bytes) { return {Kind::emptied, bytes}; }
    /// `guests` were met by the spray, the fire or captured in the gourd.
    static constexpr LedgerEntry sprayed(std::int64_t guests) { return {Kind::sprayed, guests}; }
    static constexpr LedgerEntry burned(std::int64_t guests) { return {Kind::burned, guests}; }
    static constexpr LedgerEntry bottled(std::int64_t guests) { return {Kind::bottled, guests}; }
    static constexpr LedgerEntry shooed() { return {Kind::shooed, 0}; }

    constexpr Kind kind() const { return kind_; }
    /// The bytes freed or the number of guests; 0 for a shoo.
    constexpr std::int64_t payload() const { return payload_; }

    friend constexpr bool operator==(const LedgerEntry&, const LedgerEntry&) = default;

private:
    constexpr LedgerEntry(Kind kind, std::int64_t payload) : kind_(kind), payload_(payload) {}

    Kind kind_;
    std::int64_t payload_;
};

} // namespace grubin
