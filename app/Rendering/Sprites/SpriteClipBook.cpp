/*
 * Defines which clips and variants each species' sprite sheet has and how many frames each clip
 * takes. pose builds the pose baked into each frame, and select maps a live pose back to a clip,
 * frame index and variant. The two directions mirror each other: for example, stand frames spread
 * the antenna sway evenly, and dead frames encode leg curl as (i + 1) / n, which levelIndex
 * inverts. standFrames and frameCount are shared by both directions, so changing one side means
 * changing the other.
 */
#include "Rendering/Sprites/SpriteClipBook.hpp"

#include <array>
#include <cmath>

#include "Geometry/Angle.hpp"
#include "Geometry/Scalar.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Simulation/SpeciesProfile.hpp"

namespace grubin::SpriteClipBook {

namespace {

using enum SpriteClip;

// Clip lists per species group; clipSet turns them into the sets that select checks.
constexpr std::array fruitFlyClips{stand, walk, fly, groomFront, groomHind, feed, writhe, dead};
constexpr std::array crawlerClips{stand, walk, groomAntenna, feed, writhe, dead};
constexpr std::array mothFlyClips{stand, walk, fly, writhe, dead};
constexpr std::array mosquitoClips{stand, walk, fly, groomFront, groomHind, feed, writhe, dead};
constexpr std::array ladybugClips{stand, walk, fly, groomFront, writhe, dead};
constexpr std::array swallowtailClips{stand, walk, fly, feed, writhe, dead};

constexpr std::array plainOnly{SpriteVariant::plain()};
constexpr std::array antVariants{SpriteVariant{.carrying = false}, SpriteVariant{.carrying = true}};
constexpr std::array mosquitoVariants{SpriteVariant{.meal = 0}, SpriteVariant{.meal = 1}, SpriteVariant{.meal = 2}};

// Shared by frameCount and the stand mapping at the end of select.
constexpr int standFrames = 6;
/// Below these a pose does not count as showing the movement.
constexpr double convulsionThreshold = 0.25;
constexpr double curlThreshold = 0.12;
constexpr double wingBeatThreshold = 0.5;
constexpr double strideThreshold = 0.25;
constexpr double mouthThreshold = 0.3;

/// The whole-number index of `value` among `count` frames, clamped; 0 for a value that is not
/// finite, so a broken pose still shows a frame.
int clampedIndex(double value, int count) {
    if (!std::isfinite(value)) return 0;
    // The value is clamped to the frame range, then truncated toward zero; for example, 5.7 with 4
    // frames gives 3.
    return static_cast<int>(clamped(value, 0, count - 1));
}

/// Rounds halves away from zero.
double rounded(double value) { return std::round(value); }

// A species counts as flying only when its profile has a flight style.
bool isFlyingSpecies(InsectSpecies species) { return SpeciesProfile::of(species).flightStyle.has_value(); }

SpriteClip groomingClip(GroomingAction grooming) {
    switch (grooming) {
    case GroomingAction::frontLegs: return groomFront;
    case GroomingAction::hindLegs: return groomHind;
    // Both antenna and none map here; select checks for none before it calls this.
    default: return groomAntenna;
    }
}

} // namespace

std::span<const SpriteClip> clips(InsectSpecies species) {
    switch (species) {
    case InsectSpecies::fruitFly: return fruitFlyClips;
    case InsectSpecies::cockroach:
    case InsectSpecies::ant:
    // Cockroach, ant and stag beetle share the crawler clips, which have no fly clip.
    case InsectSpecies::stagBeetle: return crawlerClips;
    case InsectSpecies::mothFly: return mothFlyClips;
    case InsectSpecies::mosquito: return mosquitoClips;
    case InsectSpecies::ladybug: return ladybugClips;
    case InsectSpecies::swallowtail: return swallowtailClips;
    }
    return {};
}

SpriteClipSet clipSet(InsectSpecies species) {
    SpriteClipSet set;
    for (const SpriteClip clip : clips(species)) set.insert(clip);
    return set;
}

int frameCount(SpriteClip clip, InsectSpecies species) {
    switch (clip) {
    case stand: return standFrames;
    case walk: return 8;
    case fly:
        if (species == InsectSpecies::mothFly) return 6;
        if (species == InsectSpecies::swallowtail) return 8;
        return 4;
    case groomFront:
    case groomHind:
    case groomAntenna: return 6;
    case feed: return species == InsectSpecies::mosquito ? 2 : 3;
    case writhe: return 6;
    case dead: return 4;
    }
    // Reached only for a value outside the enumerators.
    return 2;
}

std::span<const SpriteVariant> variants(InsectSpecies species, SpriteClip clip) {
    // Death clips are drawn plain for every species.
    if (isDeathClip(clip)) return plainOnly;
    // Ants get carrying and empty versions of every clip except antenna grooming.
    if (species == InsectSpecies::ant && clip != groomAntenna) return antVariants;
    // Mosquitoes get all three meal tiers on every clip that is not a death clip.
    if (species == InsectSpecies::mosquito) return mosquitoVariants;
    return plainOnly;
}

bool isDeathClip(SpriteClip clip) { return clip == writhe || clip == dead; }

double bakedAltitude(SpriteClip clip) { return clip == fly ? 1 : 0; }

InsectPose pose(InsectSpecies species, SpriteClip clip, const SpriteVariant& variant, int index, double bodyLength,
                Point center) {
    // Frames are baked at heading 0.
    InsectPose result = SpecimenRenderer::restingPose(species, bodyLength, center, 0);
    const double i = index;
    const double n = frameCount(clip, species);
    // The frames cover one full turn; for example, walk frame 2 of 8 is at tau / 4.
    const double cycle = Angle::tau * i / n;
    const bool flies = isFlyingSpecies(species);
    switch (clip) {
    case stand:
        // Sway runs linearly from -0.8 at the first frame to 0.8 at the last, so select's stand
        // mapping lands on the same index: frame 1 of 6 has sway -0.48, and floor(0.52 × 0.5 × 6)
        // = 1.
        result.antennaSway = (2 * i / (n - 1) - 1) * 0.8;
        result.headYaw = 0.1 * result.antennaSway;
        result.breathPhase = cycle;
        break;
    case walk:
        result.gaitPhase = cycle;
        result.stride = 1;
        result.antennaSway = 0.35 * std::sin(result.gaitPhase);
        result.breathPhase = result.gaitPhase;
        break;
    case fly:
        result.wingPhase = cycle + 0.4;
        result.altitude = 1;
        result.wingSpread = 1;
        result.wingBeat = 1;
        break;
    case groomFront:
        result.grooming = GroomingAction::frontLegs;
        result.groomingPhase = cycle;
        break;
    case groomHind:
        result.grooming = GroomingAction::hindLegs;
        result.groomingPhase = cycle;
        break;
    case groomAntenna:
        result.grooming = GroomingAction::antenna;
        result.groomingPhase = cycle;
        break;
    // Extension runs from 0 to 1 over the frames; the mosquito's two frames are 0 and 1.
    case feed: result.mouthExtension = i / (n - 1); break;
    case writhe:
        result.gaitPhase = cycle;
        result.antennaSway = 0.6 * std::sin(2 * cycle);
        result.headYaw = 0.12 * std::sin(cycle);
        result.demise = {.cause = Extermination::spray, .convulsion = 1};
        if (flies) {
            result.wingSpread = 0.45;
            result.wingBeat = 1;
            result.wingPhase = 2 * cycle;
        }
        break;
    case dead: {
        // t runs from 1/n up to 1 at the last frame, and levelIndex inverts it with round(t × n) -
        // 1 = i.
        const double t = (i + 1) / n;
        result.antennaSway = -0.35 * t;
        result.demise = {.cause = Extermination::spray, .legCurl = t};
        if (flies) result.wingSpread = 0.25 * t;
        break;
    }
    }
    // This clears the fruit fly's resting 0.3 outside feed.
    if (clip != feed) result.mouthExtension = 0;
    result.isCarrying = variant.carrying;
    // Meal tiers 0, 1 and 2 become engorgement 0, 0.5 and 1, the middles of the bands that select
    // cuts at 0.25 and 0.75.
    result.engorgement = 0.5 * variant.meal;
    return result;
}

int phaseIndex(int frameCount, double phase) {
    const double turns = phase / Angle::tau;
    // The phase wraps into [0, 1) of a turn, negatives included; with 8 frames, -tau / 4 gives
    // fraction 0.75 and index 6. A NaN phase ends at index 0.
    const double fraction = turns - std::floor(turns);
    return clampedIndex(std::floor(frameCount * fraction), frameCount);
}

// This matches the dead frames' (i + 1) / n; for example, with 4 frames, level 0.5 gives round(2)
// - 1 = 1.
int levelIndex(int frameCount, double level) { return clampedIndex(rounded(level * frameCount) - 1, frameCount); }

SpriteFrameChoice select(const InsectPose& pose, SpriteClipSet available) {
    const InsectSpecies species = pose.species;
    SpriteVariant variant;
    if (species == InsectSpecies::ant) variant.carrying = pose.isCarrying;
    if (species == InsectSpecies::mosquito) {
        const double fill = pose.engorgement;
        // Engorgement picks the meal tier, the reverse of pose's 0.5 per tier.
        variant.meal = fill < 0.25 ? 0 : (fill < 0.75 ? 1 : 2);
    }

    // A dying pose prefers writhe, then dead. If neither clip is available or passes its
    // threshold, it falls through to the live clips, without the ant's crumb.
    if (pose.demise.isDying()) {
        if (pose.demise.convulsion > convulsionThreshold && available.contains(writhe)) {
            return {writhe, phaseIndex(frameCount(writhe, species), pose.gaitPhase), SpriteVariant::plain()};
        }
        if (pose.demise.legCurl > curlThreshold && available.contains(dead)) {
            return {dead, levelIndex(frameCount(dead, species), pose.demise.legCurl), SpriteVariant::plain()};
        }
        variant.carrying = false;
    }
    // Feigning death reuses the dead clip, with its level giving the frame.
    if (pose.feigning > curlThreshold && available.contains(dead)) {
        return {dead, levelIndex(frameCount(dead, species), pose.feigning), SpriteVariant::plain()};
    }
    // The order of the checks sets priority: fly, grooming, walk, feed, then stand.
    if (pose.wingBeat > wingBeatThreshold && available.contains(fly)) {
        return {fly, phaseIndex(frameCount(fly, species), pose.wingPhase), variant};
    }
    if (pose.grooming != GroomingAction::none && available.contains(groomingClip(pose.grooming))) {
        const SpriteClip clip = groomingClip(pose.grooming);
        SpriteVariant groomed = variant;
        // Grooming is drawn without the crumb, matching the ant's plain-only antenna grooming; the
        // mosquito keeps its meal tier.
        groomed.carrying = false;
        return {clip, phaseIndex(frameCount(clip, species), pose.groomingPhase), groomed};
    }
    if (pose.stride > strideThreshold && available.contains(walk)) {
        return {walk, phaseIndex(frameCount(walk, species), pose.gaitPhase), variant};
    }
    if (pose.mouthExtension > mouthThreshold && available.contains(feed)) {
        const int n = frameCount(feed, species);
        // Rounding picks the nearest baked extension; for example, the fruit fly's 3 frames at 0.8
        // give round(1.6) = 2.
        return {feed, clampedIndex(rounded(pose.mouthExtension * (n - 1)), n), variant};
    }
    const double sway = clamped(pose.antennaSway, -1, 1);
    // Sway from -1 to 1 is spread over the stand frames, so a sway of exactly 1 gives 6, which is
    // clamped to 5.
    return {stand, clampedIndex(std::floor((sway + 1) * 0.5 * standFrames), standFrames), variant};
}

} // namespace grubin::SpriteClipBook
