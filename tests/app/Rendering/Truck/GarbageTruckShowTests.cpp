/*
 * Tests the garbage truck show, which drives up to the Trash bin, asks for it to be emptied, tips
 * the bin and drives away, all drawn as a tree of layers added on top of a host layer. A stage
 * fixture plans a route to a bin on a 640 × 360 display. It builds shows whose empty request
 * stores the answer callback, so each test decides when and how to answer. Steps advance the show
 * at 30 frames a second. The tests check that the request and completion callbacks fire once each
 * across normal ends, aborts and destruction. They also check the arm's pose around the request,
 * the mirroring of truck coordinates, repeatable particles, and that the truck stays on the
 * display wherever the panel lies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "Rendering/Canvas/Png.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"
#include "Rendering/Truck/GarbageTruckShow.hpp"
#include "Support/ContactSheet.hpp"
#include "Support/StripPixels.hpp"

namespace grubin {
namespace {

// Each step advances a thirtieth of a second, and a step's time is its frame index times this.
constexpr double truckFrameStep = 1.0 / 30;

/// A small display with the panel at the bottom and the bin near its right end.
struct TruckStage {
    Rect display{0, 0, 640, 360};
    Rect bin{520, 0, 40, 40};
    // Anchored at its corner with the display's bounds, so layer coordinates match display
    // coordinates.
    std::shared_ptr<Layer> host = std::make_shared<Layer>();
    int emptyRequests = 0;
    int completions = 0;
    // The emptying answer the show handed over, held until the test calls it.
    std::function<void(bool)> pendingDone;

    TruckStage() {
        host->setAnchorPoint({0, 0});
        host->setBounds(display);
    }

    // Plans a route from a bottom-docked panel to the bin, passing height through to the plan.
    TruckRoute route(double height = 60) const {
        const auto plan = GarbageTruckShow::plan(bin, DockSide::bottom, {display}, height);
        EXPECT_TRUE(plan.has_value());
        return plan->route;
    }

    // The show records each empty request and keeps its answer instead of answering, and counts
    // completions.
    std::unique_ptr<GarbageTruckShow> show(double height = 60) {
        return std::make_unique<GarbageTruckShow>(
            route(height), host, 1, nullptr,
            [this](std::function<void(bool)> done) {
                ++emptyRequests;
                pendingDone = std::move(done);
            },
            [this] { ++completions; });
    }
};

/// Steps a show to its end, answering the empty request with `emptied` right away.
int driveTruckShow(GarbageTruckShow& show, TruckStage& stage, bool emptied) {
    int frames = 0;
    // The 20000-frame cap keeps a show that never ends from hanging the test.
    for (bool running = true; running && frames < 20000; ++frames) {
        running = show.step(truckFrameStep, frames * truckFrameStep);
        if (stage.pendingDone) {
            // The slot is cleared before answering, so each answer is taken once even if answering
            // leads to another request being stored.
            auto done = std::move(stage.pendingDone);
            stage.pendingDone = nullptr;
            done(emptied);
        }
    }
    return frames;
}

TEST(GarbageTruckShow, BuildsItsLayerTreeOnTopOfTheHost) {
    TruckStage stage;
    stage.host->addSublayer(std::make_shared<Layer>());
    const auto show = stage.show();
    ASSERT_EQ(stage.host->sublayers().size(), 2u);
    // The show's root goes last, above the layer that was already there.
    EXPECT_EQ(stage.host->sublayers().back(), show->root());
    // Shadow, 14 bits, the truck, 7 puffs.
    const auto& inRoot = show->root()->sublayers();
    ASSERT_EQ(inRoot.size(), 23u);
    // Index 15 is the truck, after one shadow and fourteen bits.
    const auto& chassis = inRoot[15];
    ASSERT_EQ(chassis->sublayers().size(), 8u);
    EXPECT_EQ(chassis->sublayers()[7]->sublayers().size(), 6u);
    EXPECT_NEAR(chassis->anchorPoint().y, 0.45153846153846156, 1e-15);
    EXPECT_EQ(show->sheet().scale, 2);
}

TEST(GarbageTruckShow, AVisitEmptiesOnceAndEndsCleanly) {
    TruckStage stage;
    auto show = stage.show();
    const int frames = driveTruckShow(*show, stage, true);
    EXPECT_LT(frames, 20000);
    EXPECT_EQ(stage.emptyRequests, 1);
    EXPECT_EQ(stage.completions, 1);
    EXPECT_TRUE(stage.host->sublayers().empty());
    // After its end the show stays ended: step returns false, and neither abort nor destruction
    // fires a callback again.
    EXPECT_TRUE(show->hasEnded());
    EXPECT_FALSE(show->step(truckFrameStep, 1000));
    show->abort();
    show.reset();
    EXPECT_EQ(stage.emptyRequests, 1);
    EXPECT_EQ(stage.completions, 1);
}

// The Trash is emptied when the truck has reached the bin and gripped it, as it starts to tip it;
// the bin goes over only once the emptying has succeeded.
TEST(GarbageTruckShow, AsksForTheEmptyingOnlyOnceTheArmHasGrippedTheBin) {
    TruckStage stage;
    const auto show = stage.show();
    const GarbageTruckRun& run = show->run();
    bool gripped = false;
    int frame = 0;
    for (; stage.emptyRequests == 0 && frame < 20000; ++frame) {
        // Recorded before the step, so the check sees the state one frame before the request.
        const bool wasParked = run.isParked();
        show->step(truckFrameStep, frame * truckFrameStep);
        if (stage.emptyRequests > 0) {
            EXPECT_TRUE(wasParked) << "the truck stood at the bin a frame before";
            break;
        }
        EXPECT_FALSE(run.wantsEmptying()) << "frame " << frame;
        // Arm values run from 0 stowed to 1 engaged, and negative values tip the bin, so none may
        // appear before the request.
        EXPECT_GE(run.pose().arm, 0) << "no tipping before the request, frame " << frame;
        EXPECT_EQ(run.pose().pour, 0) << "frame " << frame;
        if (run.pose().arm == 1) gripped = true;
    }
    ASSERT_EQ(stage.emptyRequests, 1);
    EXPECT_GT(frame, 30) << "not on the first frames";
    EXPECT_TRUE(gripped) << "the arm held the bin upright before the request";
    EXPECT_EQ(run.phase(), TruckPhase::working);
    EXPECT_TRUE(run.wantsEmptying());
    // At the request the arm has only just begun to move from engaged toward tipping.
    EXPECT_GT(run.pose().arm, 0.9) << "the bin has barely started over";

    // Unanswered, the bin is lifted only to where pouring would begin.
    for (int i = 0; i < 30; ++i) show->step(truckFrameStep, (++frame) * truckFrameStep);
    // With no answer yet, thirty more frames leave the arm held at the value the test expects, and
    // nothing pours.
    EXPECT_NEAR(run.pose().arm, 0.353088, 0.001);
    EXPECT_EQ(run.pose().pour, 0);
    ASSERT_TRUE(stage.pendingDone);
    stage.pendingDone(true);
    double lowest = 1;
    for (int i = 0; i < 60; ++i) {
        show->step(truckFrameStep, (++frame) * truckFrameStep);
        lowest = std::min(lowest, run.pose().arm);
    }
    // Once the request is answered, the arm reaches −1, the tipped angle.
    EXPECT_EQ(lowest, -1) << "emptied, the bin goes over";
    EXPECT_EQ(stage.emptyRequests, 1);
}

TEST(GarbageTruckShow, AbortStillAsksForTheEmptyingOnce) {
    struct Case {
        int framesFirst;
        int requests;
    };
    // Aborting at once or after ten frames, before the truck reached the bin, still requests the
    // emptying once and completes once; the second abort adds nothing.
    for (const Case c : {Case{0, 1}, Case{10, 1}}) {
        TruckStage stage;
        const auto show = stage.show();
        for (int i = 0; i < c.framesFirst; ++i) show->step(truckFrameStep, i * truckFrameStep);
        show->abort();
        show->abort();
        EXPECT_EQ(stage.emptyRequests, c.requests);
        EXPECT_EQ(stage.completions, 1);
        EXPECT_TRUE(stage.host->sublayers().empty());
        ASSERT_TRUE(stage.pendingDone);
        // Answers the stored request so its callback runs while the show is still alive.
        stage.pendingDone(true);
    }
}

TEST(GarbageTruckShow, AbortAfterTheRequestOnlyCompletes) {
    TruckStage stage;
    const auto show = stage.show();
    for (int i = 0; stage.emptyRequests == 0 && i < 20000; ++i) show->step(truckFrameStep, i * truckFrameStep);
    ASSERT_EQ(stage.emptyRequests, 1);
    show->abort();
    EXPECT_EQ(stage.emptyRequests, 1);
    EXPECT_EQ(stage.completions, 1);
    // The answer comes after the show is gone: nothing to reach.
    auto done = std::move(stage.pendingDone);
    // The pointer is const, so the cast is needed to destroy the show before the late answer.
    const_cast<std::unique_ptr<GarbageTruckShow>&>(show).reset();
    // The answer arrives after the show is destroyed and must not reach into it.
    done(true);
}

TEST(GarbageTruckShow, DroppedWhileRunningEndsAsAnAbort) {
    TruckStage stage;
    std::unique_ptr<GarbageTruckShow> show = stage.show();
    for (int i = 0; i < 5; ++i) show->step(truckFrameStep, i * truckFrameStep);
    // Destroying a running show acts like abort: one request, one completion, layers removed.
    show.reset();
    EXPECT_EQ(stage.emptyRequests, 1);
    EXPECT_EQ(stage.completions, 1);
    EXPECT_TRUE(stage.host->sublayers().empty());
}

TEST(GarbageTruckShow, CompletionMayDropTheShow) {
    TruckStage stage;
    std::unique_ptr<GarbageTruckShow> show;
    int completions = 0;
    show = std::make_unique<GarbageTruckShow>(
        stage.route(), stage.host, 1, nullptr, [](std::function<void(bool)> done) { done(false); },
        [&] {
            ++completions;
            show.reset();
        });
    show->abort();
    // The completion ran and cleared the owning pointer during abort.
    EXPECT_EQ(show, nullptr);
    EXPECT_EQ(completions, 1);
}

TEST(GarbageTruckShow, RunsWithoutAHostLayer) {
    TruckStage stage;
    int completions = 0;
    // Even with no host layer and an empty request callback, the show still steps and completes on
    // abort.
    GarbageTruckShow show(stage.route(), nullptr, 1, nullptr, {}, [&] { ++completions; });
    EXPECT_TRUE(show.step(truckFrameStep, 0));
    show.abort();
    EXPECT_EQ(completions, 1);
}

TEST(GarbageTruckShow, ArmAngleSpansTippedStowedEngaged) {
    // Arm value 0 maps to stowed, 1 to engaged and −1 to tipped.
    EXPECT_DOUBLE_EQ(GarbageTruckShow::armAngle(0), TruckArt::armStowed);
    EXPECT_DOUBLE_EQ(GarbageTruckShow::armAngle(1), TruckArt::armEngaged);
    EXPECT_DOUBLE_EQ(GarbageTruckShow::armAngle(-1), TruckArt::armTipped);
}

TEST(GarbageTruckShow, FacingLeftMirrorsTheTruckAboutItsPivot) {
    TruckStage stage;
    const auto show = stage.show(88);
    TruckPose pose;
    pose.centre = {300, 40};
    // With the pivot at (300, 40) this point lands 114 to the right; facing −1 mirrors it to 114
    // on the left, at the pivot's height.
    const Point cabRight = show->world({250, 46.96}, pose);
    pose.facing = -1;
    const Point cabLeft = show->world({250, 46.96}, pose);
    EXPECT_NEAR(cabRight.x, 300 + 114, 1e-9);
    EXPECT_NEAR(cabLeft.x, 300 - 114, 1e-9);
    EXPECT_NEAR(cabLeft.y, 40, 1e-9);
}

TEST(GarbageTruckShow, LayersDrawTheTruckWhereWorldPutsIt) {
    TruckStage stage;
    auto renderer = LayerRenderer::make(640, 360, 1, stage.host);
    ASSERT_NE(renderer, nullptr);
    const auto show = stage.show(88);
    // Steps until the truck leaves the arriving phase, so it stands posed at the bin.
    for (int i = 0; i < 20000 && show->run().phase() == TruckPhase::arriving; ++i) {
        show->step(truckFrameStep, i * truckFrameStep);
    }
    const TruckPose& pose = show->run().pose();
    ASSERT_EQ(pose.facing, -1) << "the bin lies near the right edge: the truck comes from there";
    renderer->renderAll();
    // Maps a point in truck coordinates to the display and reads that rendered pixel, counting
    // rows from the bottom.
    const auto probe = [&](Point truckPoint) {
        const Point at = show->world(truckPoint, pose);
        return testsupport::straight(renderer->bitmap().pixelYUp(static_cast<int>(at.x), static_cast<int>(at.y)));
    };
    const auto cab = probe({262, 62});
    const auto body = probe({120, 80});
    EXPECT_GT(cab.red, 0.7);
    EXPECT_GT(body.green, body.red + 0.05);
    // The cab leads, to the left of the pivot.
    EXPECT_LT(show->world({262, 62}, pose).x, pose.centre.x);
}

/// Every particle layer's position and opacity after each frame.
std::vector<double> truckParticleTrace(TruckStage& stage) {
    // Each frame answers any pending request at once and records x, y and opacity of every root
    // sublayer; the trace stops when step returns false.
    const auto show = stage.show();
    std::vector<double> trace;
    for (int i = 0; i < 20000; ++i) {
        const bool running = show->step(truckFrameStep, i * truckFrameStep);
        if (stage.pendingDone) {
            auto done = std::move(stage.pendingDone);
            stage.pendingDone = nullptr;
            done(true);
        }
        if (!running) break;
        for (const auto& layer : show->root()->sublayers()) {
            trace.push_back(layer->position().x);
            trace.push_back(layer->position().y);
            trace.push_back(layer->opacity());
        }
    }
    return trace;
}

TEST(GarbageTruckShow, ParticlesReplayExactly) {
    TruckStage first;
    TruckStage second;
    const auto a = truckParticleTrace(first);
    const auto b = truckParticleTrace(second);
    EXPECT_FALSE(a.empty());
    // Two separate stages must produce identical traces, so particle motion depends only on the
    // frame sequence.
    EXPECT_EQ(a, b);
}

// The truck comes to the panel's Trash wherever the panel lies; a tray in a top corner is taken
// for a side panel. Its body and raised arm stay between the display's top and bottom edges: the
// pixels the shaped overlay would show (alpha at least one half) never fall outside them. The
// road's soft shadow and the smoke rising from the stack may leave the display.
TEST(GarbageTruckShow, TheWholeTruckStaysOnTheDisplayWhereverThePanelIs) {
    struct Case {
        const char* name;
        Rect bin;
        DockSide side;
    };
    const Case cases[] = {
        {"bottom panel", {520, 0, 40, 40}, DockSide::bottom},
        {"left panel", {0, 0, 40, 40}, DockSide::left},
        {"right panel, Trash at its top", {600, 310, 40, 40}, DockSide::right},
        {"left panel, Trash at its top", {0, 330, 30, 30}, DockSide::left},
    };
    // Room above and below the display to see what leaves it.
    constexpr int beyond = 150;
    // Two columns of 640 × 660 pictures, one picture per case.
    testsupport::ContactSheet sheet(2, 640, 360 + 2 * beyond);
    for (const Case& c : cases) {
        TruckStage stage;
        stage.bin = c.bin;
        const auto plan = GarbageTruckShow::plan(c.bin, c.side, {stage.display});
        ASSERT_TRUE(plan) << c.name;
        // Extends the host 150 points above and below the display so the renderer shows anything
        // that leaves it.
        stage.host->setBounds(Rect(0, -beyond, 640, 360 + 2 * beyond));
        auto renderer = LayerRenderer::make(640, 360 + 2 * beyond, 1, stage.host);
        ASSERT_NE(renderer, nullptr);
        auto show = std::make_unique<GarbageTruckShow>(
            plan->route, stage.host, 1, nullptr, [](std::function<void(bool)> done) { done(true); }, [] {});
        const auto& inRoot = show->root()->sublayers();
        // Hides the road shadow and the puffs from index 16 on, leaving the bits and the truck to
        // be counted.
        inRoot.front()->setHidden(true);
        for (std::size_t i = 16; i < inRoot.size(); ++i) inRoot[i]->setHidden(true);

        int outside = 0;
        int frames = 0;
        bool pictured = false;
        for (bool running = true; running && frames < 20000; ++frames) {
            running = show->step(truckFrameStep, frames * truckFrameStep);
            // Only every fourth frame is rendered and counted.
            if (frames % 4 != 0) continue;
            renderer->renderAll();
            const Bitmap& picture = renderer->bitmap();
            int strayHere = 0;
            for (int y = 0; y < picture.height(); ++y) {
                // Skips the display's own rows, 150 to 509, and counts pixels with alpha of at
                // least 128 above and below them.
                if (y >= beyond && y < beyond + 360) continue;
                for (int x = 0; x < picture.width(); ++x) strayHere += picture.pixelYUp(x, y).alpha >= 128 ? 1 : 0;
            }
            outside += strayHere;
            // The moment the arm is highest, or the first stray pixels.
            if (!pictured && (strayHere > 0 || show->run().pose().pour > 0.6)) {
                sheet.add(picture);
                pictured = true;
            }
        }
        // The visit must end within the frame cap.
        EXPECT_LT(frames, 20000) << c.name;
        EXPECT_EQ(outside, 0) << c.name << ": truck pixels beyond the display's top or bottom";
    }
    EXPECT_TRUE(sheet.write("truck-on-the-display"));
}

TEST(GarbageTruckShowPictures, WritesFramesOfAVisit) {
    TruckStage stage;
    // The right part of the display, where the truck works, a little enlarged.
    stage.host->setBounds(Rect(200, 0, 420, 140));
    auto renderer = LayerRenderer::make(840, 280, 2, stage.host);
    ASSERT_NE(renderer, nullptr);
    const auto show = stage.show(70);
    testsupport::ContactSheet sheet(2, 840, 280);
    bool arrived = false;
    bool gripped = false;
    bool tipped = false;
    bool left = false;
    for (int i = 0; i < 20000; ++i) {
        const bool running = show->step(truckFrameStep, i * truckFrameStep);
        const TruckPose& pose = show->run().pose();
        const TruckPhase phase = show->run().phase();
        bool wanted = false;
        // Four moments are captured once each. They are arriving past x 560, the request, pouring
        // past 0.6 plus ten more frames, and leaving past x 360.
        if (!arrived && phase == TruckPhase::arriving && pose.centre.x < 560) wanted = arrived = true;
        if (!gripped && stage.emptyRequests == 1) wanted = gripped = true;
        if (!tipped && pose.pour > 0.6) {
            wanted = tipped = true;
            // Let some rubbish fly first.
            for (int k = 0; k < 10; ++k) show->step(truckFrameStep, (++i) * truckFrameStep);
        }
        if (!left && phase == TruckPhase::leaving && pose.centre.x < 360) wanted = left = true;
        if (wanted) {
            renderer->renderAll();
            sheet.add(renderer->bitmap());
        }
        // Answered only after the capture, so the picture at the request shows the bin before it
        // tips.
        if (stage.pendingDone) {
            auto done = std::move(stage.pendingDone);
            stage.pendingDone = nullptr;
            done(true);
        }
        if (!running) break;
    }
    EXPECT_TRUE(arrived && gripped && tipped && left);
    EXPECT_TRUE(sheet.write("truck-visit"));
}

} // namespace
} // namespace grubin
