/*
 * Keeps per-species guest preferences in a map and holds them to the list's limits. The
 * constructor and fromJson end in normalize(), which fills missing species, clamps counts and
 * trims the total. The mutators check capacity themselves instead of normalising again. Queries go
 * through operator[], which reads a missing entry as missingEntry.
 */
#include "Models/GuestList.hpp"

#include <algorithm>
#include <string>

#include "Foundation/ClosedRange.hpp"
#include "Foundation/Hash.hpp"
#include "Foundation/SaturatingArithmetic.hpp"

namespace grubin {
namespace {

// Each species' own count, enabled or not, stays in 1...maximumTotal.
constexpr ClosedRange<std::int64_t> countRange{1, GuestList::maximumTotal};

} // namespace

GuestList::GuestList(std::map<InsectSpecies, SpeciesPreference> storage) : storage_(std::move(storage)) {
    normalize();
}

// Built once on first use and normalised by the constructor; the enabled fruit flies and ants make
// 14 guests.
const GuestList& GuestList::defaults() {
    static const GuestList list(std::map<InsectSpecies, SpeciesPreference>{
        {InsectSpecies::fruitFly, {true, 8, InsectSize::medium}},
        {InsectSpecies::cockroach, {false, 1, InsectSize::medium}},
        {InsectSpecies::ant, {true, 6, InsectSize::medium}},
        {InsectSpecies::mothFly, {false, 3, InsectSize::medium}},
        {InsectSpecies::mosquito, {false, 2, InsectSize::medium}},
        {InsectSpecies::ladybug, {false, 4, InsectSize::medium}},
        {InsectSpecies::stagBeetle, {false, 1, InsectSize::medium}},
        {InsectSpecies::swallowtail, {false, 2, InsectSize::medium}},
    });
    return list;
}

SpeciesPreference GuestList::operator[](InsectSpecies species) const {
    const auto found = storage_.find(species);
    return found == storage_.end() ? missingEntry : found->second;
}

bool GuestList::isEnabled(InsectSpecies species) const {
    const auto found = storage_.find(species);
    return found != storage_.end() && found->second.isEnabled;
}

std::int64_t GuestList::total() const {
    std::int64_t sum = 0;
    for (const auto& [species, preference] : storage_) {
        // Saturating, so huge counts in a map that was never normalised cannot overflow the sum.
        if (preference.isEnabled) sum = saturatingAdd(sum, preference.count);
    }
    return sum;
}

std::vector<InsectSpecies> GuestList::enabledSpecies() const {
    std::vector<InsectSpecies> species;
    for (InsectSpecies candidate : allCases<InsectSpecies>()) {
        if (isEnabled(candidate)) species.push_back(candidate);
    }
    return species;
}

std::int64_t GuestList::remainingCapacity() const { return std::max<std::int64_t>(maximumTotal - total(), 0); }

// Example: fruit flies enabled at 8 and ants at 6 give a total of 14. For fruit flies the others
// are 6, so the maximum is 14. For a disabled species the others are all 14, so the maximum is 6.
std::int64_t GuestList::maximumCount(InsectSpecies species) const {
    const std::int64_t others = isEnabled(species) ? total() - (*this)[species].count : total();
    return std::max<std::int64_t>(maximumTotal - others, 1);
}

bool GuestList::canIncrement(InsectSpecies species) const { return isEnabled(species) && remainingCapacity() > 0; }

// Needs a count of 2 so a decrement never goes below 1.
bool GuestList::canDecrement(InsectSpecies species) const { return isEnabled(species) && (*this)[species].count >= 2; }

bool GuestList::canEnable(InsectSpecies species) const { return isEnabled(species) || remainingCapacity() > 0; }

// A disabled species can always be disabled again; an enabled one only while another stays
// enabled.
bool GuestList::canDisable(InsectSpecies species) const { return !isEnabled(species) || enabledSpecies().size() >= 2; }

GuestList GuestList::only(InsectSpecies species) const {
    SpeciesPreference chosen = (*this)[species];
    chosen.isEnabled = true;
    return GuestList(std::map<InsectSpecies, SpeciesPreference>{{species, chosen}});
}

GuestList GuestList::normalized() const {
    GuestList list = *this;
    list.normalize();
    return list;
}

void GuestList::normalize() {
    for (InsectSpecies species : allCases<InsectSpecies>()) {
        SpeciesPreference preference = (*this)[species];
        preference.count = countRange.clamped(preference.count);
        storage_[species] = preference;
    }

    // Species late in the order lose their guests first.
    std::int64_t excess = total() - maximumTotal;
    const auto& all = allCases<InsectSpecies>();
    // Walks back from swallowtail, leaving each enabled species at least one guest. Example: fruit
    // flies at 15 and ants at 10 give an excess of 5. Ants are reached first and drop to 5, for a
    // total of 20. Eight species at one guest each fit in 20, so the excess always reaches zero.
    for (auto species = all.rbegin(); species != all.rend() && excess > 0; ++species) {
        SpeciesPreference& preference = storage_[*species];
        if (!preference.isEnabled) continue;
        const std::int64_t cut = std::min(preference.count - 1, excess);
        preference.count -= cut;
        excess -= cut;
    }

    // This cannot overflow: with none enabled the total was 0, and the fruit fly count is at most
    // 20.
    if (enabledSpecies().empty()) storage_[InsectSpecies::fruitFly].isEnabled = true;
}

bool GuestList::setEnabled(bool enabled, InsectSpecies species) {
    const auto found = storage_.find(species);
    const bool hasEntry = found != storage_.end();
    // The species is already in the requested state, or disabling is asked for a species with no
    // entry: nothing changes.
    if (hasEntry && found->second.isEnabled == enabled) return true;
    if (!hasEntry && !enabled) return true;

    if (!enabled) {
        if (enabledSpecies().size() < 2) return false;
        found->second.isEnabled = false;
        return true;
    }

    const std::int64_t room = remainingCapacity();
    if (room == 0) return false;
    SpeciesPreference preference = (*this)[species];
    preference.isEnabled = true;
    // Example: a stored count of 8 with room for 3 more guests enables 3.
    preference.count = std::min(std::max<std::int64_t>(preference.count, 1), room);
    storage_[species] = preference;
    return true;
}

void GuestList::setCount(std::int64_t count, InsectSpecies species) {
    const auto found = storage_.find(species);
    if (found == storage_.end()) {
        storage_[species] = SpeciesPreference{false, countRange.clamped(count), InsectSize::medium};
    } else if (found->second.isEnabled) {
        // Example: fruit flies at 8 beside ants at 6 accept up to 14, so a request of 30 stores 14
        // and a request of 0 stores 1.
        found->second.count = std::min(std::max<std::int64_t>(count, 1), maximumCount(species));
    } else {
        found->second.count = countRange.clamped(count);
    }
}

void GuestList::setSize(InsectSize size, InsectSpecies species) {
    SpeciesPreference preference = (*this)[species];
    preference.size = size;
    // Writes the entry even when it was missing, so it is created disabled with one guest and the
    // new size.
    storage_[species] = preference;
}

Json GuestList::toJson() const {
    Json json = Json::object();
    for (InsectSpecies species : allCases<InsectSpecies>()) {
        json[std::string(rawValue(species))] = (*this)[species].toJson();
    }
    return json;
}

GuestList GuestList::fromJson(const Json& json) {
    GuestList list = defaults();
    if (!json.is_object()) return list;
    for (const auto& [key, value] : json.items()) {
        const auto species = fromRawValue<InsectSpecies>(key);
        // Keys that are not species raw values are ignored.
        if (!species) continue;
        // An unreadable entry keeps the species' default entry.
        if (const auto preference = SpeciesPreference::fromJson(value)) list.storage_[*species] = *preference;
    }
    // Stored counts and totals may break the limits, so they are brought back in here.
    list.normalize();
    return list;
}

} // namespace grubin

size_t std::hash<grubin::GuestList>::operator()(const grubin::GuestList& list) const noexcept {
    // The map iterates in species order, so equal lists hash alike.
    size_t seed = 0;
    for (const auto& [species, preference] : list.storage_) {
        seed = grubin::combineHash(seed, grubin::hashValues(species, preference));
    }
    return seed;
}
