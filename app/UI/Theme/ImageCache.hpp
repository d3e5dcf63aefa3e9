#pragma once

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace grubin {

/// Images kept by key. When a new one would pass the count or the byte budget, the least
/// recently used go first. Main thread only.
template <typename Key, typename Hash>
class ImageCache {
public:
    ImageCache(std::size_t capacity, std::size_t byteBudget) : capacity_(capacity), byteBudget_(byteBudget) {}

    /// The image kept under `key`, marked as just used; null when there is none.
    const QImage* find(const Key& key) {
        const auto found = entries_.find(key);
        if (found == entries_.end()) return nullptr;
        found->second.lastUse = ++uses_;
        return &found->second.image;
    }

    /// Keeps `image` under `key`, making room first. The reference holds until the next insert.
    const QImage& insert(const Key& key, QImage image) {
        const std::size_t size = static_cast<std::size_t>(image.sizeInBytes());
        while (!entries_.empty() && (entries_.size() >= capacity_ || bytes_ + size > byteBudget_)) evictOldest();
        bytes_ += size;
        auto& entry = entries_[key];
        entry.image = std::move(image);
        entry.lastUse = ++uses_;
        return entry.image;
    }

    void clear() {
        entries_.clear();
        bytes_ = 0;
    }
    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Entry {
        QImage image;
        std::uint64_t lastUse = 0;
    };

    void evictOldest() {
        const auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                             [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        bytes_ -= static_cast<std::size_t>(oldest->second.image.sizeInBytes());
        entries_.erase(oldest);
    }

    std::size_t capacity_;
    std::size_t byteBudget_;
    std::unordered_map<Key, Entry, Hash> entries_;
    std::uint64_t uses_ = 0;
    std::size_t bytes_ = 0;
};

} // namespace grubin
