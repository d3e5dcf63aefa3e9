#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Date.hpp"
#include "Models/TrashSnapshot.hpp"

namespace grubin {

/// Keeps the first `length` of the Trash's top-level entries offered to it, by size or by age,
/// ties by name, in the order a stable sort would give: an item goes after every item it does not
/// come before. Most offers lose to the last kept item on their key alone, so they are turned
/// away before any name is compared or copied.
class TrashItemRanking {
public:
    enum class Key {
        /// The largest first.
        size,
        /// The oldest first; an item without a date is never kept.
        age,
    };

    TrashItemRanking(Key key, std::size_t length) : key_(key), length_(length) {}

    /// The entry `name` of the Trash folder `folder`.
    void offer(std::int64_t bytes, const std::optional<Date>& addedAt, bool isFolder, std::string_view name,
               const std::filesystem::path& folder);
    /// An item already ranked elsewhere, as when the rankings of the Trash's parts are joined.
    void offer(const TrashItem& item);

    const std::vector<TrashItem>& items() const { return items_; }

private:
    /// Where an item goes among those kept; `length_` when it is not kept.
    std::size_t placeOf(std::int64_t bytes, const std::optional<Date>& addedAt, std::string_view name) const;
    void keep(std::size_t place, TrashItem item, std::string name);
    bool precedesByKey(std::int64_t bytes, const std::optional<Date>& addedAt, const TrashItem& other) const;
    bool equalsByKey(std::int64_t bytes, const std::optional<Date>& addedAt, const TrashItem& other) const;

    Key key_;
    std::size_t length_;
    std::vector<TrashItem> items_;
    /// The kept items' names, beside them, for the ties.
    std::vector<std::string> names_;
};

} // namespace grubin
