/*
 * Tests for SpriteClipBook, which maps between a species' baked clips, variants and frames and the
 * InsectPose each frame stands for: pose builds the pose of one frame, and select picks the frame
 * for a live pose from the clips a sheet has. The tests check that every frame's own pose selects
 * it back, the frame totals of each sheet, the formulas behind frame poses, the rules for live
 * poses (meal tiers, dying, feigning, sway, phase wrapping, species limits) and the fallbacks for
 * values that are not finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Geometry/Angle.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Rendering/Sprites/SpriteClipBook.hpp"
#include "Support/NonFiniteValues.hpp"

namespace grubin {
namespace {

using enum SpriteClip;

// A resting pose 20 long at the origin with heading 0, which each case then reshapes.
InsectPose livePose(InsectSpecies species) { return SpecimenRenderer::restingPose(species, 20, {0, 0}, 0); }

// Text for failure messages: the clip's raw name, the frame index, and both variant fields.
std::string describe(const SpriteFrameChoice& choice) {
    return std::string(rawValue(choice.clip)) + " " + std::to_string(choice.index) + " carrying " +
           std::to_string(choice.variant.carrying) + " meal " + std::to_string(choice.variant.meal);
}

TEST(SpriteClipBook, EveryFramesOwnPoseSelectsThatFrameBack) {
    // Walks every species, clip, variant and frame index; the pose made for a frame must select
    // that same frame.
    for (const InsectSpecies species : allCases<InsectSpecies>()) {
        const SpriteClipSet available = SpriteClipBook::clipSet(species);
        for (const SpriteClip clip : SpriteClipBook::clips(species)) {
            for (const SpriteVariant& variant : SpriteClipBook::variants(species, clip)) {
                for (int index = 0; index < SpriteClipBook::frameCount(clip, species); ++index) {
                    // Feed frame 0 has the mouth in: it shows as standing.
                    if (clip == feed && index == 0) continue;
                    // Length 30 and position (5, 6) are arbitrary; selection must not depend on
                    // them.
                    const InsectPose pose = SpriteClipBook::pose(species, clip, variant, index, 30, {5, 6});
                    const SpriteFrameChoice expected{clip, index, variant};
                    EXPECT_EQ(SpriteClipBook::select(pose, available), expected)
                        << rawValue(species) << ": " << describe(expected) << " came back as "
                        << describe(SpriteClipBook::select(pose, available));
                }
            }
        }
    }
}

TEST(SpriteClipBook, FrameCountsPerSheet) {
    const std::pair<InsectSpecies, int> sheets[] = {
        {InsectSpecies::fruitFly, 43}, {InsectSpecies::cockroach, 33}, {InsectSpecies::ant, 50},
        {InsectSpecies::mothFly, 30},  {InsectSpecies::mosquito, 106}, {InsectSpecies::ladybug, 34},
        {InsectSpecies::stagBeetle, 33}, {InsectSpecies::swallowtail, 35}};
    // A sheet's total counts each clip's frames once for every variant of that clip.
    for (const auto& [species, frames] : sheets) {
        int total = 0;
        for (const SpriteClip clip : SpriteClipBook::clips(species)) {
            total += SpriteClipBook::frameCount(clip, species) *
                     static_cast<int>(SpriteClipBook::variants(species, clip).size());
        }
        EXPECT_EQ(total, frames) << rawValue(species);
    }
    // Ant antenna grooming and mosquito writhing each have a single variant, so carrying and meal
    // have no frames of their own there.
    EXPECT_EQ(SpriteClipBook::variants(InsectSpecies::ant, groomAntenna).size(), 1u);
    EXPECT_EQ(SpriteClipBook::variants(InsectSpecies::mosquito, writhe).size(), 1u);
    // Fly frames are baked at altitude 1 and walk frames at altitude 0.
    EXPECT_EQ(SpriteClipBook::bakedAltitude(fly), 1);
    EXPECT_EQ(SpriteClipBook::bakedAltitude(walk), 0);
}

TEST(SpriteClipBook, FramePosesFollowTheClipFormulas) {
    const InsectSpecies fly = InsectSpecies::fruitFly;
    // Fruit fly stand frame 0 sways the antennae to −0.8 and turns the head to −0.08; frame 5
    // reaches +0.8.
    const InsectPose stand0 = SpriteClipBook::pose(fly, stand, {}, 0, 20, {1, 2});
    EXPECT_DOUBLE_EQ(stand0.antennaSway, -0.8);
    EXPECT_DOUBLE_EQ(stand0.headYaw, -0.08);
    EXPECT_EQ(stand0.mouthExtension, 0) << "only the feed clip opens the mouth";
    EXPECT_EQ(stand0.position, (Point{1, 2}));
    EXPECT_DOUBLE_EQ(SpriteClipBook::pose(fly, stand, {}, 5, 20, {}).antennaSway, 0.8);
    // Fly frame 1 has a wing phase of a quarter turn plus 0.4.
    const InsectPose flying = SpriteClipBook::pose(fly, SpriteClip::fly, {}, 1, 20, {});
    EXPECT_DOUBLE_EQ(flying.wingPhase, Angle::tau / 4 + 0.4);
    EXPECT_EQ(flying.altitude, 1);
    const InsectPose writhing = SpriteClipBook::pose(fly, writhe, {}, 0, 20, {});
    // Writhing spreads the fruit fly's wings to 0.45 at full convulsion; the ant's stay at 0.
    EXPECT_EQ(writhing.wingSpread, 0.45);
    EXPECT_EQ(writhing.demise.convulsion, 1);
    EXPECT_EQ(SpriteClipBook::pose(InsectSpecies::ant, writhe, {}, 0, 20, {}).wingSpread, 0);
    // Dead frames curl the legs in quarters: 0.25, 0.5, 0.75 and 1.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SpriteClipBook::pose(fly, dead, {}, i, 20, {}).demise.legCurl, (i + 1) / 4.0);
    }
    // Meal variant 2 is full engorgement, 1.
    EXPECT_EQ(SpriteClipBook::pose(InsectSpecies::mosquito, walk, {.meal = 2}, 0, 20, {}).engorgement, 1);
    EXPECT_TRUE(SpriteClipBook::pose(InsectSpecies::ant, walk, {.carrying = true}, 0, 20, {}).isCarrying);
    EXPECT_EQ(SpriteClipBook::pose(fly, feed, {}, 2, 20, {}).mouthExtension, 1);
}

TEST(SpriteClipBook, SelectsLivePoses) {
    // Each case names a species, a function that reshapes the resting pose, and the frame it must
    // select.
    struct Case {
        const char* name;
        InsectSpecies species;
        void (*shape)(InsectPose&);
        SpriteFrameChoice expected;
    };
    // Engorgement of 0.25 already gives meal 1 and 0.75 gives meal 2; feigning turns into the dead
    // clip between 0.12 and 0.13; a gait phase of −π/2 wraps forward to 3π/2.
    const Case cases[] = {
        {"fed mosquito walking", InsectSpecies::mosquito,
         [](InsectPose& p) { p.engorgement = 0.5; p.stride = 0.8; p.gaitPhase = 1.0; },
         {walk, 1, {.meal = 1}}},
        {"meal tier at 0.25", InsectSpecies::mosquito, [](InsectPose& p) { p.engorgement = 0.25; }, {stand, 3, {.meal = 1}}},
        {"meal tier at 0.75", InsectSpecies::mosquito, [](InsectPose& p) { p.engorgement = 0.75; }, {stand, 3, {.meal = 2}}},
        {"dying mosquito writhes plain", InsectSpecies::mosquito,
         [](InsectPose& p) { p.engorgement = 1; p.demise = {.cause = Extermination::fire, .convulsion = 0.3}; },
         {writhe, 0, {}}},
        {"dying mosquito past the death rules keeps its meal", InsectSpecies::mosquito,
         [](InsectPose& p) { p.engorgement = 1; p.demise = {.cause = Extermination::fire, .convulsion = 0.1}; },
         {stand, 3, {.meal = 2}}},
        {"dying ant drops its crumb", InsectSpecies::ant,
         [](InsectPose& p) { p.isCarrying = true; p.stride = 1; p.demise = {.cause = Extermination::spray, .convulsion = 0.1, .legCurl = 0.05}; },
         {walk, 0, {}}},
        {"carrying ant grooms plain", InsectSpecies::ant,
         [](InsectPose& p) { p.isCarrying = true; p.grooming = GroomingAction::antenna; }, {groomAntenna, 0, {}}},
        {"feigning 0.12 stays standing", InsectSpecies::ant, [](InsectPose& p) { p.feigning = 0.12; }, {stand, 3, {}}},
        {"feigning 0.13 is dead frame 0", InsectSpecies::ant, [](InsectPose& p) { p.feigning = 0.13; }, {dead, 0, {}}},
        {"feigning 1 is dead frame 3", InsectSpecies::ant, [](InsectPose& p) { p.feigning = 1; }, {dead, 3, {}}},
        {"sway -5", InsectSpecies::ant, [](InsectPose& p) { p.antennaSway = -5; }, {stand, 0, {}}},
        {"sway 1", InsectSpecies::ant, [](InsectPose& p) { p.antennaSway = 1; }, {stand, 5, {}}},
        {"negative phase wraps forward", InsectSpecies::ant,
         [](InsectPose& p) { p.stride = 1; p.gaitPhase = -Angle::pi / 2; }, {walk, 6, {}}},
        {"fruit fly cannot groom an antenna", InsectSpecies::fruitFly,
         [](InsectPose& p) { p.grooming = GroomingAction::antenna; p.mouthExtension = 1; }, {feed, 2, {}}},
        {"wing beat, not spread, means flying", InsectSpecies::ladybug,
         [](InsectPose& p) { p.wingSpread = 1; p.wingBeat = 0.4; p.stride = 1; }, {walk, 0, {}}},
        {"a crawler never flies", InsectSpecies::cockroach, [](InsectPose& p) { p.wingBeat = 1; }, {stand, 3, {}}},
    };
    for (const Case& c : cases) {
        InsectPose pose = livePose(c.species);
        // Cleared so that no case starts out feeding unless its shape opens the mouth.
        pose.mouthExtension = 0;
        c.shape(pose);
        // Each case selects among every clip its own species has.
        const SpriteFrameChoice chosen = SpriteClipBook::select(pose, SpriteClipBook::clipSet(c.species));
        EXPECT_EQ(chosen, c.expected) << c.name << ": got " << describe(chosen);
    }
}

TEST(SpriteClipBook, DyingInASheetWithoutWritheFallsToTheCurl) {
    InsectPose pose = livePose(InsectSpecies::ant);
    pose.demise = {.cause = Extermination::spray, .convulsion = 0.3, .legCurl = 0.5};
    // With only stand and dead available, the dying pose uses dead; a leg curl of 0.5 matches
    // frame 1, whose curl is 2/4.
    EXPECT_EQ(SpriteClipBook::select(pose, {stand, dead}), (SpriteFrameChoice{dead, 1, {}}));
    // Even an empty clip set returns stand.
    EXPECT_EQ(SpriteClipBook::select(pose, {}).clip, stand) << "stand even when not available";
}

TEST(SpriteClipBook, ValuesThatAreNotNumbersGiveTheFirstFrame) {
    using testing::nan;
    using testing::infinity;
    // The mosquito has every clip used below: walk, dead, feed and stand.
    const SpriteClipSet all = SpriteClipBook::clipSet(InsectSpecies::mosquito);
    for (const double bad : {nan, infinity, -infinity}) {
        InsectPose walking = livePose(InsectSpecies::mosquito);
        walking.stride = 1;
        walking.gaitPhase = bad;
        // A non-finite gait phase falls back to walk frame 0, with no meal variant.
        EXPECT_EQ(SpriteClipBook::select(walking, all), (SpriteFrameChoice{walk, 0, {}})) << bad;
        InsectPose curled = livePose(InsectSpecies::mosquito);
        // Infinite feigning still selects the dead clip, whatever the leg curl.
        curled.feigning = infinity;
        curled.demise = {.cause = Extermination::spray, .legCurl = bad};
        EXPECT_EQ(SpriteClipBook::select(curled, all).clip, dead);
        InsectPose feeding = livePose(InsectSpecies::mosquito);
        feeding.mouthExtension = infinity;
        // An infinite mouth extension selects feed frame 0.
        EXPECT_EQ(SpriteClipBook::select(feeding, all), (SpriteFrameChoice{feed, 0, {}}));
        InsectPose swaying = livePose(InsectSpecies::mosquito);
        swaying.antennaSway = bad;
        // NaN sway gives frame 0, +∞ the last stand frame (5) and −∞ the first.
        EXPECT_EQ(SpriteClipBook::select(swaying, all).index, std::isnan(bad) ? 0 : (bad > 0 ? 5 : 0)) << bad;
    }
    // phaseIndex returns 0 both for NaN and for a phase too large to wrap, such as 1e300.
    EXPECT_EQ(SpriteClipBook::phaseIndex(8, nan), 0);
    EXPECT_EQ(SpriteClipBook::phaseIndex(8, 1e300), 0);
    EXPECT_EQ(SpriteClipBook::levelIndex(4, nan), 0);
    // levelIndex clamps 1e300 to the top of four levels (3) and NaN to 0.
    EXPECT_EQ(SpriteClipBook::levelIndex(4, 1e300), 3);
}

} // namespace
} // namespace grubin
