/*
 * Names the animation clips of a sprite sheet and gives them raw string values. It also holds a
 * compact set of clips, the drawing variants of a clip and the key that pairs a clip with a
 * variant for hashed lookup.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "Foundation/Hash.hpp"
#include "Foundation/RawValue.hpp"

namespace grubin {

/// One animation of a sprite sheet.
enum class SpriteClip { stand, walk, fly, groomFront, groomHind, groomAntenna, feed, writhe, dead };

// Lists all nine clips in declaration order for code that iterates over every case.
template <>
struct EnumCases<SpriteClip> {
    static constexpr std::array all{SpriteClip::stand,        SpriteClip::walk,      SpriteClip::fly,
                                    SpriteClip::groomFront,   SpriteClip::groomHind, SpriteClip::groomAntenna,
                                    SpriteClip::feed,         SpriteClip::writhe,    SpriteClip::dead};
};

constexpr std::string_view rawValue(SpriteClip clip) {
    switch (clip) {
    case SpriteClip::stand: return "stand";
    case SpriteClip::walk: return "walk";
    case SpriteClip::fly: return "fly";
    case SpriteClip::groomFront: return "groomFront";
    case SpriteClip::groomHind: return "groomHind";
    case SpriteClip::groomAntenna: return "groomAntenna";
    case SpriteClip::feed: return "feed";
    case SpriteClip::writhe: return "writhe";
    case SpriteClip::dead: return "dead";
    }
    // This is reached only for a value outside the enumerators, which then gets an empty name.
    return {};
}

/// A set of clips, without allocation.
class SpriteClipSet {
public:
    constexpr SpriteClipSet() = default;
    constexpr SpriteClipSet(std::initializer_list<SpriteClip> clips) {
        for (const SpriteClip clip : clips) insert(clip);
    }
    // Each clip owns the bit at its enumerator's position, so walk is 0b10; sixteen bits cover the
    // nine clips.
    constexpr void insert(SpriteClip clip) { bits_ |= bit(clip); }
    constexpr bool contains(SpriteClip clip) const { return (bits_ & bit(clip)) != 0; }
    // Empty only when no clip was inserted, as insertions never remove bits.
    constexpr bool isEmpty() const { return bits_ == 0; }

    friend constexpr bool operator==(SpriteClipSet, SpriteClipSet) = default;

private:
    static constexpr std::uint16_t bit(SpriteClip clip) {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(clip));
    }
    std::uint16_t bits_ = 0;
};

/// One way a clip is drawn.
struct SpriteVariant {
    /// The ant holds its crumb.
    bool carrying = false;
    /// The mosquito's blood-meal tier: 0, 1 or 2.
    int meal = 0;

    // The plain variant carries nothing and has meal tier 0.
    static constexpr SpriteVariant plain() { return {}; }

    friend constexpr bool operator==(const SpriteVariant&, const SpriteVariant&) = default;
};

/// Under which a sheet keeps the frame rectangles of one clip in one variant.
struct SpriteFrameKey {
    SpriteClip clip = SpriteClip::stand;
    SpriteVariant variant;

    friend constexpr bool operator==(const SpriteFrameKey&, const SpriteFrameKey&) = default;
};

} // namespace grubin

template <>
struct std::hash<grubin::SpriteFrameKey> {
    std::size_t operator()(const grubin::SpriteFrameKey& key) const noexcept {
        // The hash mixes the clip and both variant fields, the same fields that == compares, so
        // equal keys hash alike.
        return grubin::hashValues(key.clip, key.variant.carrying, key.variant.meal);
    }
};
