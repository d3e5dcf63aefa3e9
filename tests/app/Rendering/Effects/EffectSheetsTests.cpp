// Pictures to look at: every effect, gourd and tool picture, and contact sheets of a spray wave, a
// fire wave, a gourd show and the tool visuals at chosen times, rendered through the layer tree
// of a sheetDisplay's stage. Written to the tests' output folder under effects/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "Geometry/Scalar.hpp"
#include "Infestation/Extermination.hpp"
#include "Rendering/Effects/EffectArt.hpp"
#include "Rendering/Effects/GourdArt.hpp"
#include "Rendering/Effects/PestToolArt.hpp"
#include "Support/ContactSheet.hpp"
#include "Support/EffectStage.hpp"
#include "Support/StripPixels.hpp"

namespace grubin {
namespace {

using testsupport::ContactSheet;
using testsupport::EffectStage;
using testsupport::straight;

using std::numbers::pi;
const Rect sheetDisplay(0, 0, 640, 400);
constexpr double frameStep = 1.0 / 30;

/// The part `area` (points) of a stage picture drawn at `scale`.
Bitmap crop(const Bitmap& picture, const Rect& area, double scale) {
    // The bitmap is the area's size times scale, so a 120 by 90 point area at scale 2 becomes 240
    // by 180 pixels.
    auto bitmap = *Bitmap::make(static_cast<int>(area.width() * scale), static_cast<int>(area.height() * scale));
    Context context(bitmap);
    // w and h are the picture's size in points, and dividing by them gives the source rect as
    // fractions of the picture: for a 1280 pixel wide picture at scale 2, w is 640, so an area
    // starting at x 320 starts at 0.5.
    const double w = picture.width() / scale;
    const double h = picture.height() / scale;
    context.drawImage(picture, Rect(0, 0, bitmap.width(), bitmap.height()),
                      Rect(area.minX() / w, area.minY() / h, area.width() / w, area.height() / h));
    return bitmap;
}

// A one-cell sheet the picture's size; a failed write marks the test failed but lets the remaining
// pictures be written.
void writePicture(const std::string& name, const Bitmap& picture) {
    ContactSheet sheet(1, picture.width(), picture.height());
    sheet.add(picture);
    EXPECT_TRUE(sheet.write("picture-" + name)) << name;
}

// Without an image, the ASSERT returns from this function only, so the test goes on to the next
// strip.
void writeStrip(const std::string& name, const Flipbook& strip) {
    ASSERT_TRUE(strip.image()) << name;
    const auto box = testsupport::cellBox(strip, 0);
    // At most 12 columns; every cell takes the size of cell 0's box, so frames of other sizes are
    // scaled into it.
    ContactSheet sheet(std::min<int>(static_cast<int>(strip.count()), 12), box.width, box.height);
    for (std::int64_t i = 0; i < strip.count(); ++i) {
        auto cell = *Bitmap::make(box.width, box.height);
        {
            Context context(cell);
            context.drawImage(*strip.image(), Rect(0, 0, box.width, box.height), strip.rect(i));
        }
        sheet.add(cell);
    }
    EXPECT_TRUE(sheet.write("picture-" + name)) << name;
}

// Single images go through writePicture and frame strips through writeStrip; nothing is checked
// beyond each file being written.
TEST(PicturesOfEffects, EveryEffectGourdAndToolPicture) {
    writePicture("mist", *EffectArt::mist());
    writeStrip("spray-jet", EffectArt::sprayJet());
    writeStrip("spray-gust", EffectArt::sprayGust());
    writeStrip("splatter", EffectArt::splatter());
    writePicture("fireball", *EffectArt::fireball());
    writeStrip("flames", EffectArt::flames());
    writeStrip("fire-jet", EffectArt::jet());
    writeStrip("ash-burst", EffectArt::ashBurst());
    writePicture("smoke", *EffectArt::smoke());
    writePicture("scorch", *EffectArt::scorch());
    writePicture("gourd-body", *GourdArt::body());
    writePicture("gourd-cork", *GourdArt::cork());
    writePicture("gourd-halo", *GourdArt::halo());
    writeStrip("gourd-vortex", GourdArt::vortex());
    writeStrip("gourd-wake", GourdArt::wake());
    writePicture("tool-spray", *PestToolArt::spray());
    writePicture("tool-valve", *PestToolArt::valve());
    writePicture("tool-fire", *PestToolArt::fire());
    writePicture("tool-gust", *PestToolArt::gust());
}

/// The guests of the shows: scattered over the sheetDisplay, facing every way.
std::vector<InsectPose> guests() {
    const Point places[] = {{110, 90},  {230, 150}, {380, 80},  {520, 140}, {90, 260},
                            {260, 300}, {420, 240}, {560, 300}, {330, 200}, {170, 200}};
    std::vector<InsectPose> poses;
    int i = 0;
    for (const Point place : places) {
        InsectPose pose;
        pose.id = "guest-" + std::to_string(i);
        // Body lengths cycle 18, 21, 24, 27 with i % 4, headings step by 0.7 radians, and the
        // visual radius is 0.7 of the body: guest 1 has length 21 and radius 14.7.
        pose.bodyLength = 18 + 3 * (i % 4);
        pose.position = place;
        pose.heading = 0.7 * i;
        pose.visualRadius = pose.bodyLength * 0.7;
        poses.push_back(pose);
        ++i;
    }
    return poses;
}

PestControlSource toolSource() { return *PestControlSource::make(std::nullopt, std::vector{sheetDisplay}); }

/// Runs a stage at 30 frames per second from 0 to the last chosen time, taking a picture at each
/// chosen time; `posesAt` gives the poses of a moment.
ContactSheet runShow(EffectStage& stage, const std::vector<double>& times,
                     const std::function<std::vector<InsectPose>(double)>& posesAt,
                     const std::function<void(double, const Bitmap&)>& check = {}) {
    // Two columns, each cell the full display size, filled in the order of the chosen times.
    ContactSheet sheet(2, static_cast<int>(sheetDisplay.width()), static_cast<int>(sheetDisplay.height()));
    // t carries over from one chosen time to the next, so each show plays once from 0 rather than
    // restarting for each picture.
    double t = 0;
    for (const double chosen : times) {
        // Steps are clamped to the chosen time, and the 1e-9 margin keeps rounding from adding a
        // frame: for 0.2 it renders at 0 through 5/30, and the line below renders 0.2 itself.
        for (; t < chosen - 1e-9; t = std::min(t + frameStep, chosen)) {
            stage.render(posesAt(t), MediaTime{100 + t}, SimulationTime{500 + t});
        }
        // Media time is offset by 100 and simulation time by 500, matching MediaTime{100 +
        // releaseDelay} in playWave and SimulationTime{500} in the tests' start calls.
        stage.render(posesAt(chosen), MediaTime{100 + chosen}, SimulationTime{500 + chosen});
        const Bitmap& picture = stage.picture();
        // The check sees each picture at its exact chosen time; comparing doubles with == in the
        // checks works because the values come unchanged from the list.
        if (check) check(chosen, picture);
        sheet.add(picture);
    }
    return sheet;
}

TEST(EffectSheets, ASprayWave) {
    EffectStage stage(sheetDisplay);
    const PestControlSource source = toolSource();
    const Nozzle nozzle = source.nozzle();
    stage.tool.start(PestToolEffects::Kind::spray, source, SimulationTime{500});
    stage.effects.playWave(Extermination::spray, nozzle, MediaTime{100 + PestControlSource::releaseDelay}, true);
    const auto all = guests();
    const auto posesAt = [&](double t) {
        std::vector<InsectPose> poses = all;
        for (InsectPose& pose : poses) {
            // Seconds since the wave reached this guest: the release delay plus the spray's
            // arrival delay at its place; while negative the pose stays untouched.
            const double dying = t - PestControlSource::releaseDelay - arrivalDelay(Extermination::spray, pose.position, nozzle);
            if (dying < 0) continue;
            pose.demise.cause = Extermination::spray;
            // Hit guests fade from 1 to 0 between 1 and 2.5 seconds after the hit but stay in the
            // poses.
            pose.opacity = 1 - smoothstep(1, 2.5, dying);
        }
        return poses;
    };
    const auto sheet = runShow(stage, {0.2, 0.4, 0.55, 0.7, 0.9, 1.2, 1.8, 3.0}, posesAt, [&](double t, const Bitmap& picture) {
        if (t != 0.55) return;
        // The mint jet leaves the nozzle.
        const Point ahead = nozzle.position.moved(nozzle.aim, 20);
        const auto mint = straight(picture.pixelYUp(static_cast<int>(ahead.x), static_cast<int>(ahead.y)));
        EXPECT_GT(mint.alpha, 0.3);
        EXPECT_GT(mint.green, 0.7);
        EXPECT_GT(mint.green, mint.red);
    });
    EXPECT_TRUE(sheet.write("sheet-spray-wave"));
    // Ten seconds after the show began, every transient must be over.
    stage.render({}, MediaTime{110}, SimulationTime{510});
    EXPECT_FALSE(stage.effects.isActive());
}

TEST(EffectSheets, AFireWave) {
    EffectStage stage(sheetDisplay);
    const PestControlSource source = toolSource();
    const Nozzle nozzle = source.nozzle();
    stage.tool.start(PestToolEffects::Kind::fire, source, SimulationTime{500});
    stage.effects.playWave(Extermination::fire, nozzle, MediaTime{100 + PestControlSource::releaseDelay}, true);
    const auto all = guests();
    // Burning takes hold, chars the body, goes out and leaves it to crumble.
    const auto posesAt = [&](double t) {
        std::vector<InsectPose> poses;
        // Taken by value so the shared guest list is never changed between moments.
        for (InsectPose pose : all) {
            const double dying = t - PestControlSource::releaseDelay - arrivalDelay(Extermination::fire, pose.position, nozzle);
            if (dying >= 0) {
                pose.demise.cause = Extermination::fire;
                // Flames build over the first 0.3 s and die out from 1.6 to 2.2 s, charring runs
                // from 0.2 to 1.5 s, and crumbling from 2.2 to 3.2 s; once crumble reaches 1 the
                // guest leaves the poses.
                pose.demise.flames = smoothstep(0, 0.3, dying) * (1 - smoothstep(1.6, 2.2, dying));
                pose.demise.charring = smoothstep(0.2, 1.5, dying);
                pose.demise.crumble = smoothstep(2.2, 3.2, dying);
                if (pose.demise.crumble >= 1) continue;
            }
            poses.push_back(pose);
        }
        return poses;
    };
    const auto sheet = runShow(stage, {0.4, 0.7, 1.0, 1.4, 1.9, 2.6, 3.4, 4.5}, posesAt, [&](double t, const Bitmap& picture) {
        if (t != 1.9) return;
        // The guest nearest the nozzle burns in orange.
        const InsectPose nearest = *std::min_element(all.begin(), all.end(), [&](const auto& a, const auto& b) {
            return arrivalDelay(Extermination::fire, a.position, nozzle) < arrivalDelay(Extermination::fire, b.position, nozzle);
        });
        const Point flame = nearest.position + Vector{0, 6};
        const auto fire = straight(picture.pixelYUp(static_cast<int>(flame.x), static_cast<int>(flame.y)));
        EXPECT_GT(fire.alpha, 0.5);
        EXPECT_GT(fire.red, 0.9);
        EXPECT_GT(fire.red, fire.blue + 0.3);
    });
    EXPECT_TRUE(sheet.write("sheet-fire-wave"));
    stage.render({}, MediaTime{110}, SimulationTime{510});
    EXPECT_FALSE(stage.effects.isActive());
    // Beyond being inactive, the wave leaves no layer under either its air or its ground layer.
    EXPECT_TRUE(stage.effects.air()->sublayers().empty());
    EXPECT_TRUE(stage.effects.ground()->sublayers().empty());
}

TEST(EffectSheets, AGourdShow) {
    EffectStage stage(sheetDisplay);
    const GourdPortal portal = GourdPortal::at(toolSource());
    stage.gourd.start(portal, SimulationTime{500});
    const auto all = guests();
    // Each guest spirals into the mouth in its turn, shrinking and glowing.
    const auto posesAt = [&](double t) {
        std::vector<InsectPose> poses;
        int i = 0;
        for (InsectPose pose : all) {
            // Guest i begins at 0.7 + 0.3 i, so guest 9 begins at 3.4; k reaches 1 after 1.6 s,
            // when the guest is dropped, so all are gone by 5.0 s.
            const double begin = 0.7 + 0.3 * i++;
            const double k = std::clamp((t - begin) / 1.6, 0.0, 1.0);
            if (k >= 1) continue;
            // From 0.2 s before its turn the capture starts; k is still 0 then, so only the second
            // capture value ramps while the position stays put.
            if (t > begin - 0.2) {
                // Squaring k eases the pull in: at k 0.5 the guest has turned 0.625 radians and
                // kept 75 % of its distance from the mouth.
                const double eased = k * k;
                const Vector out = pose.position - portal.mouth();
                const double swirl = 2.5 * eased;
                pose.position = portal.mouth() + out.rotated(swirl) * (1 - eased);
                // The first value falls from 1 to 0.1 as eased goes from 0 to 1.
                pose.capture = CapturePose{1 - 0.9 * eased, smoothstep(begin - 0.2, begin + 0.3, t)};
            }
            poses.push_back(pose);
        }
        return poses;
    };
    const auto sheet = runShow(stage, {0.2, 0.5, 0.9, 1.5, 2.2, 3.0, 4.0, 4.65, 5.3, 5.7}, posesAt, [&](double t, const Bitmap& picture) {
        if (t != 2.2) return;
        // The dark violet medallion, between the strokes of its sign.
        const Point medallion = portal.center + Vector{-3, 10.2}.rotated(portal.angle);
        const auto violet = straight(picture.pixelYUp(static_cast<int>(medallion.x), static_cast<int>(medallion.y)));
        EXPECT_GT(violet.alpha, 0.9);
        EXPECT_GT(violet.blue, violet.green);
    });
    EXPECT_TRUE(sheet.write("sheet-gourd-show"));
    // Six seconds of simulation after the gourd started, it must be finished and have removed its
    // layers.
    stage.render({}, MediaTime{110}, SimulationTime{506});
    EXPECT_FALSE(stage.gourd.isActive());
    EXPECT_TRUE(stage.gourd.layer()->sublayers().empty());
}

TEST(EffectSheets, TheToolVisuals) {
    // At scale 2 the pictures have two pixels per point, so points are multiplied by scale before
    // sampling.
    constexpr double scale = 2;
    const PestControlSource source = toolSource();
    const Point nozzle = source.nozzle().position;
    // A 120 by 90 point window around the nozzle; six columns make one row per tool, spray then
    // fire then shoo.
    const Rect around(nozzle.x - 60, nozzle.y - 50, 120, 90);
    ContactSheet sheet(6, static_cast<int>(around.width() * scale), static_cast<int>(around.height() * scale));

    EffectStage spray(sheetDisplay, scale);
    spray.tool.start(PestToolEffects::Kind::spray, source, SimulationTime{0});
    for (const double t : {0.05, 0.15, 0.3, 0.8, 1.2, 1.5}) {
        spray.render({}, MediaTime{t}, SimulationTime{t});
        sheet.add(crop(spray.picture(), around, scale));
        if (t == 0.8) {
            // The can stands behind its nozzle, away from the aim.
            const Point can = nozzle.moved(source.aim() + pi, 33);
            // The point is multiplied by scale to reach pixels in the scale 2 picture.
            const auto orange = straight(spray.picture().pixelYUp(static_cast<int>(can.x * scale), static_cast<int>(can.y * scale)));
            EXPECT_GT(orange.alpha, 0.9);
            EXPECT_GT(orange.red, orange.blue + 0.3);
        }
    }
    EffectStage fire(sheetDisplay, scale);
    fire.tool.start(PestToolEffects::Kind::fire, source, SimulationTime{0});
    for (const double t : {0.1, 0.32, 0.6, 0.9, 1.3, 1.9}) {
        fire.render({}, MediaTime{t}, SimulationTime{t});
        sheet.add(crop(fire.picture(), around, scale));
    }
    // The shoo: ripples on startled guests, up axis toward the tool, growing as they fade.
    EffectStage shoo(sheetDisplay, scale);
    shoo.tool.start(PestToolEffects::Kind::shoo, source, SimulationTime{0});
    // Same size as the window around the nozzle but 80 points lower in y.
    const Rect field(nozzle.x - 60, nozzle.y - 130, 120, 90);
    for (const double flash : {1.0, 0.85, 0.7, 0.5, 0.3, 0.15}) {
        std::vector<InsectPose> poses;
        for (int i = 0; i < 3; ++i) {
            InsectPose pose;
            pose.id = "ant-" + std::to_string(i);
            pose.bodyLength = 14;
            // Three ants 40 points apart in x, the middle one 20 points higher in y.
            pose.position = {field.minX() + 20 + 40 * i, field.minY() + 25 + 20 * (i % 2)};
            pose.shooFlash = flash;
            poses.push_back(pose);
        }
        // Time runs as the flash falls: flash 1.0 is drawn at 0 s and 0.15 at 0.85 s.
        shoo.render(poses, MediaTime{1 - flash}, SimulationTime{1 - flash});
        sheet.add(crop(shoo.picture(), field, scale));
    }
    EXPECT_TRUE(sheet.write("sheet-tool-visuals"));
}

// Passes only if rendering with places and sizes of 1e300 finishes; picture() is called each time
// so the frame is drawn, not only updated.
TEST(EffectSheets, HugePlacesAndSizesRenderWithoutHarm) {
    EffectStage stage(sheetDisplay);
    const double huge = 1e300;
    const PestControlSource farAway{.frame = sheetDisplay, .anchor = {huge, huge}, .center = {huge, -huge}};
    stage.tool.start(PestToolEffects::Kind::fire, farAway, SimulationTime{0});
    stage.gourd.start({sheetDisplay, {huge, huge}, 0.3}, SimulationTime{0});
    stage.effects.playWave(Extermination::fire, {{-huge, huge}, 1}, MediaTime{0}, true);
    InsectPose giant = guests().front();
    giant.bodyLength = huge;
    giant.visualRadius = huge;
    giant.demise.cause = Extermination::fire;
    giant.demise.flames = 1;
    giant.demise.crumble = 0.5;
    for (const double t : {0.1, 0.5, 1.0}) {
        stage.render(std::vector{giant}, MediaTime{t}, SimulationTime{t});
        stage.picture();
    }
    // The wave played with a nozzle 1e300 away still counts as active at 1 s.
    EXPECT_TRUE(stage.effects.isActive());
}

} // namespace
} // namespace grubin
