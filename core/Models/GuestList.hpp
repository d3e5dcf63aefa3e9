#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Foundation/Json.hpp"
#include "Models/InsectSpecies.hpp"
#include "Models/SpeciesPreference.hpp"

namespace grubin {

/// Which species visit, how many and at which size. Every way of making a list normalises it:
/// all eight species have an entry with a count of 1 to 20, at most 20 guests are enabled in
/// all, and at least one species is enabled. The mutators keep it so.
class GuestList {
public:
    static constexpr std::int64_t minimumTotal = 1;
    static constexpr std::int64_t maximumTotal = 20;

    /// The normalised list of `storage`.
    explicit GuestList(std::map<InsectSpecies, SpeciesPreference> storage);

    static const GuestList& defaults();
    /// What a species without an entry reads as: disabled, one guest, medium size.
    static constexpr SpeciesPreference missingEntry{false, 1, InsectSize::medium};

    SpeciesPreference operator[](InsectSpecies species) const;
    /// Guests of the enabled species.
    std::int64_t total() const;
    std::vector<InsectSpecies> enabledSpecies() const;
    std::int64_t remainingCapacity() const;
    /// The most guests `species` may have beside the other enabled species; at least 1.
    std::int64_t maximumCount(InsectSpecies species) const;
    bool canIncrement(InsectSpecies species) const;
    bool canDecrement(InsectSpecies species) const;
    bool canEnable(InsectSpecies species) const;
    bool canDisable(InsectSpecies species) const;
    /// A list in which only `species` is enabled, with its current count and size.
    GuestList only(InsectSpecies species) const;
    GuestList normalized() const;

    /// True when the species now has the requested state; the last enabled species cannot be
    /// disabled and nothing can be enabled into a full list.
    bool setEnabled(bool enabled, InsectSpecies species);
    /// Clamps the count: to the room left for an enabled species, to 1...20 otherwise.
    void setCount(std::int64_t count, InsectSpecies species);
    void setSize(InsectSize size, InsectSpecies species);

    /// An object keyed by species raw value, all eight species written.
    Json toJson() const;
    /// Starts from the default list and takes each species entry that reads; anything that is
    /// not an object reads as the default list.
    static GuestList fromJson(const Json& json);

    friend bool operator==(const GuestList&, const GuestList&) = default;

private:
    bool isEnabled(InsectSpecies species) const;
    void normalize();

    std::map<InsectSpecies, SpeciesPreference> storage_;

    friend struct std::hash<GuestList>;
};

} // namespace grubin

template <>
struct std::hash<grubin::GuestList> {
    size_t operator()(const grubin::GuestList& list) const noexcept;
};
