#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "Rendering/Effects/EffectArt.hpp"
#include "Rendering/Effects/ExterminationEffects.hpp"
#include "Support/EffectStage.hpp"

namespace grubin {
namespace {

using std::numbers::pi;
const Rect display(0, 0, 800, 600);
const Nozzle nozzle{{700, 550}, -pi / 2};

InsectPose dying(const std::string& id, Point at, Extermination cause, double flames = 0, double crumble = 0) {
    InsectPose pose;
    pose.id = id;
    pose.bodyLength = 20;
    pose.position = at;
    pose.visualRadius = 14;
    pose.demise.cause = cause;
    pose.demise.flames = flames;
    pose.demise.crumble = crumble;
    return pose;
}

std::vector<const Layer*> layersOf(const Layer& parent) {
    std::vector<const Layer*> layers;
    for (const auto& layer : parent.sublayers()) layers.push_back(layer.get());
    return layers;
}

/// The angle and uniform scale of a layer's transform.
using testsupport::angleOf;
using testsupport::scaleOf;

TEST(ExterminationEffects, ASprayWaveAtTheNozzleFollowsItsTimeline) {
    ExterminationEffects effects(display);
    effects.playWave(Extermination::spray, nozzle, MediaTime{10}, true);
    // The jet, two mist puffs and two splats, in that order.
    const auto& made = effects.transients();
    ASSERT_EQ(made.size(), 5u);
    struct Expected {
        double start;
        double rate;
        const Layer* parent;
    };
    const Expected expected[] = {{10, 24, effects.air().get()},
                                 {10.12, 24, effects.air().get()},
                                 {10.22, 24, effects.air().get()},
                                 {10.1, 10, effects.ground().get()},
                                 {10.18, 10, effects.ground().get()}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(made[i].start(), expected[i].start, 1e-9) << i;
        EXPECT_EQ(made[i].rate(), expected[i].rate) << i;
    }
    EXPECT_EQ(made[0].duration(), 0.75);
    EXPECT_GE(made[3].duration(), 3.4);
    EXPECT_LE(made[3].duration(), 4.2);
    EXPECT_EQ(effects.frameRate(), 24);

    // The jet's look: fading in over 0.06 s and out over its last quarter second, looping at
    // 20 frames per second, turned along the aim.
    // Held here: a finished effect lets go of its layer.
    const auto jetLayer = made[0].layer();
    const Layer& jet = *jetLayer;
    EXPECT_EQ(jet.contents(), EffectArt::sprayJet().image());
    EXPECT_EQ(jet.bounds(), Rect(0, 0, 150, 80));
    EXPECT_EQ(jet.anchorPoint(), (Point{0.02, 0.5}));
    struct Look {
        double t;
        float opacity;
        double scale;
        std::int64_t frame;
    };
    for (const Look look : {Look{0.03, 0.5f, 0.8, 0}, Look{0.3, 1, 1, 0}, Look{0.42, 1, 1, 2}, Look{0.71, 0.15f, 0.664, 2}}) {
        effects.update({}, MediaTime{10 + look.t});
        EXPECT_EQ(jet.opacity(), look.opacity) << look.t;
        EXPECT_NEAR(scaleOf(jet), look.scale, 0.011) << look.t;
        EXPECT_NEAR(angleOf(jet), -pi / 2, 1e-9) << look.t;
        EXPECT_EQ(jet.contentsRect(), EffectArt::sprayJet().rect(look.frame)) << look.t;
        EXPECT_EQ(jet.position(), nozzle.position) << look.t;
    }
    EXPECT_EQ(jet.superlayer(), effects.air().get());

    // Lifetimes: the jet leaves at 0.75 s, the mist by 1.22 s, the splats within 4.4 s.
    effects.update({}, MediaTime{10.75});
    EXPECT_EQ(jet.superlayer(), nullptr);
    EXPECT_EQ(effects.transients().size(), 4u);
    effects.update({}, MediaTime{11.23});
    EXPECT_EQ(effects.transients().size(), 2u);
    EXPECT_EQ(effects.frameRate(), 10);
    EXPECT_EQ(effects.air()->sublayers().size(), 0u);
    EXPECT_EQ(effects.ground()->sublayers().size(), 2u);
    effects.update({}, MediaTime{14.4});
    EXPECT_FALSE(effects.isActive());
    EXPECT_EQ(effects.frameRate(), 0);
    EXPECT_TRUE(effects.ground()->sublayers().empty());
}

TEST(ExterminationEffects, OnlyTheToolsDisplayPlaysTheJetButEveryDisplayAimsFromItsNozzle) {
    ExterminationEffects elsewhere(Rect(800, 0, 800, 600));
    elsewhere.playWave(Extermination::fire, nozzle, MediaTime{5}, false);
    EXPECT_FALSE(elsewhere.isActive());
    ASSERT_TRUE(elsewhere.nozzle());
    EXPECT_EQ(elsewhere.seed(), ExterminationEffects::initialSeed);

    // A spray hit's gust points from the nozzle on the other display toward the insect.
    elsewhere.playWave(Extermination::spray, nozzle, MediaTime{5}, false);
    const InsectPose pose = dying("ant-1", {1000, 150}, Extermination::spray);
    elsewhere.update(std::vector{pose}, MediaTime{6});
    ASSERT_EQ(elsewhere.transients().size(), 3u);
    const Layer& gust = *elsewhere.transients()[0].layer();
    EXPECT_NEAR(angleOf(gust), nozzle.position.bearing(pose.position), 1e-9);

    // Without a nozzle the spray comes straight down.
    ExterminationEffects unaimed(display);
    unaimed.update(std::vector{dying("ant-1", {100, 100}, Extermination::spray)}, MediaTime{1});
    ASSERT_FALSE(unaimed.transients().empty());
    EXPECT_NEAR(angleOf(*unaimed.transients()[0].layer()), -pi / 2, 1e-9);
}

TEST(ExterminationEffects, GeneratorsComeOneAfterAnotherFromTheSeed) {
    ExterminationEffects effects(display);
    effects.playWave(Extermination::fire, nozzle, MediaTime{1}, true);
    EXPECT_EQ(effects.seed(), ExterminationEffects::initialSeed + 0x9E3779B9);
    effects.update(std::vector{dying("fly-1", {100, 100}, Extermination::spray)}, MediaTime{1.1});
    EXPECT_EQ(effects.seed(), ExterminationEffects::initialSeed + 2 * 0x9E3779B9ULL);

    // The same events in the same order give the same effects.
    ExterminationEffects again(display);
    again.playWave(Extermination::fire, nozzle, MediaTime{1}, true);
    again.update(std::vector{dying("fly-1", {100, 100}, Extermination::spray)}, MediaTime{1.1});
    ASSERT_EQ(again.transients().size(), effects.transients().size());
    for (std::size_t i = 0; i < again.transients().size(); ++i) {
        EXPECT_EQ(again.transients()[i].duration(), effects.transients()[i].duration());
        EXPECT_EQ(again.transients()[i].layer()->bounds(), effects.transients()[i].layer()->bounds());
    }
}

TEST(ExterminationEffects, EachInsectIsHitOncePerWaveOnEachDisplay) {
    ExterminationEffects effects(display);
    effects.playWave(Extermination::spray, nozzle, MediaTime{0}, false);
    const InsectPose ant = dying("ant-1", {300, 200}, Extermination::spray);
    effects.update(std::vector{ant}, MediaTime{1});
    // A gust, a drift cloud and a splat.
    ASSERT_EQ(effects.transients().size(), 3u);
    EXPECT_EQ(effects.transients()[0].layer()->contents(), EffectArt::sprayGust().image());
    EXPECT_EQ(effects.transients()[1].layer()->contents(), EffectArt::mist());
    EXPECT_NEAR(effects.transients()[1].start(), 1.04, 1e-9);
    EXPECT_NEAR(effects.transients()[2].start(), 1.08, 1e-9);
    EXPECT_EQ(effects.transients()[2].rate(), 10);
    EXPECT_TRUE(effects.hasHit("ant-1"));

    // Away from the display and back in the same wave: not hit again.
    InsectPose away = ant;
    away.position = {2000, 200};
    effects.update(std::vector{ant}, MediaTime{1.1});
    effects.update(std::vector{away}, MediaTime{1.2});
    effects.update(std::vector{ant}, MediaTime{1.3});
    EXPECT_EQ(effects.transients().size(), 3u);
    // A covered display drops its effects but keeps the wave's hits.
    effects.suspend();
    EXPECT_FALSE(effects.isActive());
    effects.update(std::vector{ant}, MediaTime{1.4});
    EXPECT_FALSE(effects.isActive());
    // The next wave may hit it again.
    effects.playWave(Extermination::spray, nozzle, MediaTime{2}, false);
    effects.update(std::vector{ant}, MediaTime{2.5});
    EXPECT_EQ(effects.transients().size(), 3u);
}

TEST(ExterminationEffects, AnInsectCountsOnTheDisplayItsVisualRadiusReaches) {
    struct Case {
        Point position;
        bool hit;
    };
    // The frame grown by the radius of 14: its minimum edges belong to it, its maximum ones do not.
    const Case cases[] = {{{-14, 300}, true}, {{814, 300}, false}, {{813.9, 300}, true}, {{400, -14}, true},
                          {{400, 614}, false}, {{-14.5, 300}, false}, {{NAN, 300}, false}};
    for (const Case c : cases) {
        ExterminationEffects effects(display);
        effects.update(std::vector{dying("moth-1", c.position, Extermination::fire, 0.5)}, MediaTime{1});
        EXPECT_EQ(effects.isActive(), c.hit) << c.position.x << "," << c.position.y;
        EXPECT_EQ(effects.burnerCount(), c.hit ? 1u : 0u) << c.position.x << "," << c.position.y;
    }
    // Living insects are not effects' business.
    ExterminationEffects effects(display);
    InsectPose alive = dying("moth-1", {100, 100}, Extermination::fire);
    alive.demise = DemisePose::alive();
    effects.update(std::vector{alive}, MediaTime{1});
    EXPECT_FALSE(effects.isActive());
}

TEST(ExterminationEffects, BurningInsectsCarryFlamesAndSmokeUntilTheyLeave) {
    ExterminationEffects effects(display);
    const InsectPose beetle = dying("beetle-1", {200, 200}, Extermination::fire, 1);
    effects.update(std::vector{beetle}, MediaTime{3});
    ASSERT_EQ(effects.burnerCount(), 1u);
    const double offset = effects.burner("beetle-1")->offset();
    const auto flamesLayer = effects.burner("beetle-1")->flames();
    const auto smokeLayer = effects.burner("beetle-1")->smoke();
    EXPECT_GE(offset, 0);
    EXPECT_LT(offset, 5);
    // Smoke, then flames, then the flash made in the same frame: the flash on top.
    const auto air = layersOf(*effects.air());
    ASSERT_EQ(air.size(), 3u);
    EXPECT_EQ(air[0], smokeLayer.get());
    EXPECT_EQ(air[1], flamesLayer.get());
    EXPECT_EQ(air[2], effects.transients()[0].layer().get());
    EXPECT_EQ(effects.transients()[0].layer()->contents(), EffectArt::fireball());
    // A flash 3.2 body lengths wide, at least 44 points.
    EXPECT_EQ(effects.transients()[0].layer()->bounds(), Rect(0, 0, 64, 64));
    EXPECT_EQ(effects.frameRate(), 24);

    // The flames are sized by the body and stand on the insect from 16 % of their height.
    const Layer& flames = *flamesLayer;
    EXPECT_EQ(flames.bounds(), Rect(0, 0, 27, 38));
    EXPECT_EQ(flames.anchorPoint(), (Point{0.5, 0.16}));
    EXPECT_EQ(flames.position(), beetle.position);
    EXPECT_EQ(flames.opacity(), 1);
    EXPECT_NEAR(scaleOf(flames), 1, 1e-9);
    EXPECT_EQ(smokeLayer->bounds(), Rect(0, 0, 36, 36));
    // The flames loop at 14 frames per second, each burner at its own phase.
    EXPECT_EQ(flames.contentsRect(), EffectArt::flames().rect(frameIndex(14 * (3 + offset))));

    // Weaker flames show smaller and fainter.
    InsectPose dimmer = beetle;
    dimmer.demise.flames = 0.25;
    effects.update(std::vector{dimmer}, MediaTime{3.1});
    EXPECT_EQ(flames.opacity(), 0.4f);
    EXPECT_NEAR(scaleOf(flames), 0.5875, 0.011);

    // Once the insect is gone, its burner goes in that frame.
    effects.update({}, MediaTime{3.2});
    EXPECT_EQ(effects.burnerCount(), 0u);
    EXPECT_EQ(flames.superlayer(), nullptr);
    EXPECT_EQ(smokeLayer->superlayer(), nullptr);
    EXPECT_EQ(effects.transients().size(), 1u);
}

TEST(ExterminationEffects, ACrumblingBodyLeavesAshAndAScorchMarkOncePerBurner) {
    ExterminationEffects effects(display);
    InsectPose roach = dying("roach-1", {400, 300}, Extermination::fire, 0.2, 0);
    effects.update(std::vector{roach}, MediaTime{1});
    ASSERT_EQ(effects.transients().size(), 1u); // the flash
    roach.demise.crumble = 0.1;
    effects.update(std::vector{roach}, MediaTime{1.2});
    ASSERT_EQ(effects.transients().size(), 3u);
    const auto ash = effects.transients()[1].layer();
    const auto scorch = effects.transients()[2].layer();
    EXPECT_EQ(ash->contents(), EffectArt::ashBurst().image());
    EXPECT_EQ(effects.transients()[1].duration(), 0.9);
    EXPECT_EQ(ash->superlayer(), effects.air().get());
    EXPECT_EQ(scorch->contents(), EffectArt::scorch());
    EXPECT_EQ(effects.transients()[2].duration(), 4.5);
    EXPECT_EQ(effects.transients()[2].rate(), 10);
    EXPECT_EQ(scorch->superlayer(), effects.ground().get());
    // The mark is 2.3 to 2.9 body lengths across.
    EXPECT_GE(scorch->bounds().width(), 46);
    EXPECT_LE(scorch->bounds().width(), 58);
    // Not again while this burner lives.
    effects.update(std::vector{roach}, MediaTime{1.25});
    EXPECT_EQ(effects.transients().size(), 3u);

    // The ash plays its frames once; the mark darkens in a quarter second, holds, then fades out
    // by 4.5 s.
    struct Look {
        double t;
        float opacity;
    };
    for (const Look look : {Look{0.1, 0.35f}, Look{0.85, 0.85f}, Look{1, 0.85f}, Look{2.95, 0.425f}, Look{4.49, 0}}) {
        effects.update(std::vector{roach}, MediaTime{1.2 + look.t});
        EXPECT_EQ(scorch->opacity(), look.opacity) << look.t;
        if (look.t == 0.85) {
            EXPECT_EQ(ash->contentsRect(), EffectArt::ashBurst().rect(5));
        }
    }
    EXPECT_EQ(ash->superlayer(), nullptr);

    // A new burner for the same insect plays them again, but the wave's hit (the flash) is not
    // repeated.
    effects.update({}, MediaTime{6.6});
    EXPECT_EQ(effects.burnerCount(), 0u);
    EXPECT_TRUE(effects.transients().empty());
    effects.update(std::vector{roach}, MediaTime{6.7});
    EXPECT_EQ(effects.burnerCount(), 1u);
    ASSERT_EQ(effects.transients().size(), 2u);
    EXPECT_EQ(effects.transients()[0].layer()->contents(), EffectArt::ashBurst().image());
}

TEST(ExterminationEffects, AFireWaveSweepsItsJetAcrossTheAim) {
    ExterminationEffects effects(display);
    effects.playWave(Extermination::fire, nozzle, MediaTime{0}, true);
    ASSERT_EQ(effects.transients().size(), 2u);
    EXPECT_NEAR(effects.transients()[0].duration(), 1.22, 1e-12);
    const auto jet = effects.transients()[0].layer();
    const auto flash = effects.transients()[1].layer();
    EXPECT_EQ(jet->bounds(), Rect(0, 0, 170, 84));
    EXPECT_EQ(flash->bounds(), Rect(0, 0, 60, 60));
    struct Look {
        double t;
        double angle;
        float opacity;
    };
    for (const Look look : {Look{0.05, -pi / 2 - 1.45 + 2.9 * 0.05 / 1.1, 0.5f}, Look{0.55, -pi / 2, 1},
                            Look{1.15, -pi / 2 + 1.45, 0.5f}}) {
        effects.update({}, MediaTime{look.t});
        EXPECT_NEAR(angleOf(*jet), look.angle, 0.0081) << look.t;
        EXPECT_EQ(jet->opacity(), look.opacity) << look.t;
    }
    // The flash at the nozzle is over by 0.4 s.
    EXPECT_EQ(flash->superlayer(), nullptr);
}

TEST(ExterminationEffects, RemovingEverythingLeavesNoLayerBehind) {
    ExterminationEffects effects(display);
    effects.playWave(Extermination::spray, nozzle, MediaTime{0}, true);
    effects.update(std::vector{dying("a", {100, 100}, Extermination::spray), dying("b", {200, 100}, Extermination::fire, 1)},
                   MediaTime{0.5});
    EXPECT_FALSE(effects.air()->sublayers().empty());
    EXPECT_FALSE(effects.ground()->sublayers().empty());
    effects.removeAll();
    EXPECT_FALSE(effects.isActive());
    EXPECT_TRUE(effects.air()->sublayers().empty());
    EXPECT_TRUE(effects.ground()->sublayers().empty());
    EXPECT_FALSE(effects.nozzle());
    EXPECT_FALSE(effects.hasHit("a"));
}

TEST(ExterminationEffects, NoNumberOutOfRangeReachesALayer) {
    const double huge = std::numeric_limits<double>::max();
    // A nozzle that is not finite is not recorded and plays nothing.
    ExterminationEffects effects(display);
    effects.playWave(Extermination::spray, {{NAN, 10}, 0}, MediaTime{0}, true);
    EXPECT_FALSE(effects.nozzle());
    EXPECT_FALSE(effects.isActive());

    // Times and sizes that are not finite, or huge.
    for (const double now : {double{NAN}, huge, -huge, double{INFINITY}}) {
        ExterminationEffects burning(display);
        InsectPose pose = dying("x", {100, 100}, Extermination::fire, 1);
        burning.update(std::vector{pose}, MediaTime{now});
        burning.update(std::vector{pose}, MediaTime{now});
        const Burner* burner = burning.burner("x");
        ASSERT_NE(burner, nullptr) << now;
        for (const Layer* layer : {burner->flames().get(), burner->smoke().get()}) {
            EXPECT_TRUE(std::isfinite(layer->position().x)) << now;
            EXPECT_TRUE(layer->transform().isFinite()) << now;
            EXPECT_FALSE(std::isnan(layer->opacity())) << now;
        }
    }
    for (const double size : {double{NAN}, double{INFINITY}}) {
        ExterminationEffects hits(display);
        InsectPose pose = dying("x", {100, 100}, Extermination::spray);
        pose.bodyLength = size;
        hits.update(std::vector{pose}, MediaTime{1});
        EXPECT_FALSE(hits.isActive()) << size;
    }
}

} // namespace
} // namespace grubin
