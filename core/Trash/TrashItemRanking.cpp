/*
 * Keeps the first `length_` items offered, in rank order: by size largest first, or by date added
 * earliest first, with ties broken by canonical name order. Each offer goes through placeOf to
 * find its slot, and keep inserts it there and trims the list. items_ and names_ are parallel, so
 * index i of one matches index i of the other. Under the age key, an item without a date never
 * gets a place.
 */
#include "Trash/TrashItemRanking.hpp"

#include <utility>

#include "Foundation/UnicodeText.hpp"

namespace grubin {
namespace {

// compareCanonically answers negative when `lhs` sorts first.
bool comesBeforeByName(std::string_view lhs, std::string_view rhs) { return compareCanonically(lhs, rhs) < 0; }

} // namespace

void TrashItemRanking::offer(std::int64_t bytes, const std::optional<Date>& addedAt, bool isFolder,
                             std::string_view name, const std::filesystem::path& folder) {
    const std::size_t place = placeOf(bytes, addedAt, name);
    // The TrashItem and its path are built only once the offer has earned a place.
    if (place < length_) keep(place, TrashItem{folder / name, bytes, addedAt, isFolder}, std::string(name));
}

void TrashItemRanking::offer(const TrashItem& item) {
    // The name is computed once and serves both for comparing and for keeping.
    std::string name = item.name();
    const std::size_t place = placeOf(item.bytes, item.addedAt, name);
    if (place < length_) keep(place, item, std::move(name));
}

std::size_t TrashItemRanking::placeOf(std::int64_t bytes, const std::optional<Date>& addedAt,
                                      std::string_view name) const {
    // An answer of length_ means "no place". It is given for a zero length, and for an undated
    // item under the age key.
    if (length_ == 0 || (key_ == Key::age && !addedAt)) return length_;
    // A quick refusal when the list is full. With length 3 and sizes 9, 7 and 5, an offer of 4 is
    // refused at once, and an offer of 5 gets in only if its name sorts before the last one's.
    if (items_.size() == length_ && !precedesByKey(bytes, addedAt, items_.back())) {
        if (!equalsByKey(bytes, addedAt, items_.back()) || !comesBeforeByName(name, names_.back())) return length_;
    }
    std::size_t place = items_.size();
    // Walks back from the end while the offer ranks ahead. An offer equal in both key and name
    // lands after the existing item.
    while (place > 0) {
        const std::size_t before = place - 1;
        const bool goesBefore = precedesByKey(bytes, addedAt, items_[before]) ||
                                (equalsByKey(bytes, addedAt, items_[before]) && comesBeforeByName(name, names_[before]));
        if (!goesBefore) break;
        place = before;
    }
    return place;
}

void TrashItemRanking::keep(std::size_t place, TrashItem item, std::string name) {
    const auto offset = static_cast<std::ptrdiff_t>(place);
    items_.insert(items_.begin() + offset, std::move(item));
    names_.insert(names_.begin() + offset, std::move(name));
    // Once the list overflows, the item that dropped to the end goes.
    if (items_.size() <= length_) return;
    items_.pop_back();
    names_.pop_back();
}

bool TrashItemRanking::precedesByKey(std::int64_t bytes, const std::optional<Date>& addedAt,
                                     const TrashItem& other) const {
    // Under the age key, placeOf has already returned for an offer with no date, so `addedAt`
    // holds one here.
    return key_ == Key::size ? bytes > other.bytes : *addedAt < *other.addedAt;
}

bool TrashItemRanking::equalsByKey(std::int64_t bytes, const std::optional<Date>& addedAt,
                                   const TrashItem& other) const {
    // Only the key is compared; the name is left to the caller.
    return key_ == Key::size ? bytes == other.bytes : *addedAt == *other.addedAt;
}

} // namespace grubin
