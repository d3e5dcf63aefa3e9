#pragma once

#include <span>

#include "Geometry/Point.hpp"
#include "Models/InsectSpecies.hpp"
#include "Rendering/Sprites/SpriteClip.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

/// Which frame of a sheet shows a live pose.
struct SpriteFrameChoice {
    SpriteClip clip = SpriteClip::stand;
    int index = 0;
    SpriteVariant variant;

    friend bool operator==(const SpriteFrameChoice&, const SpriteFrameChoice&) = default;
};

/// The sprite vocabulary: each species' clips, their frame counts and variants, the pose each
/// frame shows, and, backward, the frame that best shows a live pose. A frame's own pose selects
/// that frame back. Pure functions on values, callable from any thread.
namespace SpriteClipBook {

/// The species' clips, in the order a sheet renders and packs them.
std::span<const SpriteClip> clips(InsectSpecies species);
SpriteClipSet clipSet(InsectSpecies species);
/// Frames of the clip for the species; at least 2.
int frameCount(SpriteClip clip, InsectSpecies species);
/// The variants the clip is drawn in, in order.
std::span<const SpriteVariant> variants(InsectSpecies species, SpriteClip clip);
/// Whether the clip shows dying (writhe, dead).
bool isDeathClip(SpriteClip clip);
/// The altitude the clip's frames are drawn at: 1 for fly, else 0.
double bakedAltitude(SpriteClip clip);

/// The pose frame `index` (0 ≤ index < frameCount) of the clip and variant shows, at
/// `bodyLength` points about `center`, heading 0.
InsectPose pose(InsectSpecies species, SpriteClip clip, const SpriteVariant& variant, int index, double bodyLength,
                Point center);

/// The frame that best shows `pose` among the `available` clips. A value that is not a number
/// where an index is taken from gives index 0.
SpriteFrameChoice select(const InsectPose& pose, SpriteClipSet available);

/// min(n − 1, ⌊n × frac(phase / 2π)⌋): negative phases wrap forward.
int phaseIndex(int frameCount, double phase);
/// clamp(round(level × n) − 1, 0, n − 1).
int levelIndex(int frameCount, double level);

} // namespace SpriteClipBook

} // namespace grubin
