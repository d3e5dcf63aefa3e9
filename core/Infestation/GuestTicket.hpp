#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Foundation/Hash.hpp"
#include "Models/InsectSpecies.hpp"

namespace grubin {

/// One guest that should be present. The simulation keeps one insect per identifier, which is
/// made of the species and the ordinal only, so a change of size keeps the same insect.
class GuestTicket {
public:
    /// `ordinal` counts the guests of one species from 0; the scout has 0.
    GuestTicket(InsectSpecies species, std::int64_t ordinal, InsectSize size)
        : id_(std::string(rawValue(species)) + "-" + std::to_string(ordinal)),
          species_(species),
          size_(size),
          ordinal_(ordinal) {}

    /// "<species raw value>-<ordinal>", such as "ant-2".
    const std::string& id() const { return id_; }
    InsectSpecies species() const { return species_; }
    InsectSize size() const { return size_; }
    std::int64_t ordinal() const { return ordinal_; }

    friend bool operator==(const GuestTicket&, const GuestTicket&) = default;

private:
    std::string id_;
    InsectSpecies species_;
    InsectSize size_;
    std::int64_t ordinal_;
};

} // namespace grubin

template <>
struct std::hash<grubin::GuestTicket> {
    std::size_t operator()(const grubin::GuestTicket& ticket) const noexcept {
        return grubin::hashValues(ticket.id(), ticket.species(), ticket.size(), ticket.ordinal());
    }
};
