/*
 * Runs the insect overlay. The frame driver calls `frame` through a weak callback; each frame
 * settles the gathering site and topology, steps the simulation, and renders the visible stages
 * and the truck inside one transaction. It then reports changes to its listeners, deduplicated
 * through the `reported*` fields, and chooses the next frame rate. When nothing moves, it pauses.
 * `resume` and `pause` start and stop the driver and the cursor together, and `setGuests` warms
 * sprite sheets and art before handing tickets to the simulation and resuming if it has work.
 */
#include "Overlay/InfestationOverlay.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "Rendering/Effects/EffectArt.hpp"
#include "Rendering/Effects/GourdArt.hpp"
#include "Rendering/Effects/PestToolArt.hpp"
#include "Rendering/Layers/Transaction.hpp"
#include "Simulation/WorldSnapshot.hpp"

namespace grubin {

namespace {

// Minus infinity makes `now - longAgo` larger than any interval, so the first frame computes the
// night factor and the first visible count is never throttled.
constexpr double longAgo = -std::numeric_limits<double>::infinity();
/// Seconds between two computations of the night factor.
constexpr TimeInterval nightFactorLifetime = 60;
/// Frames per second while nothing is on a display.
constexpr double offStageRate = 4;
/// The most frames per second while a tool, a spray or fire, or the gourd is under way.
constexpr double busyCap = 24;
/// The fewest frames per second while the truck drives.
constexpr double truckFloor = 30;
/// Seconds between two reports of a visible count that does not cross zero.
constexpr TimeInterval visibleReportInterval = 1;

} // namespace

// The callback holds the overlay weakly, so the frame driver does not keep it alive; a frame
// arriving after destruction does nothing. The callback is set before stages are built and before
// the system is observed.
std::shared_ptr<InfestationOverlay> InfestationOverlay::make(Services services) {
    std::shared_ptr<InfestationOverlay> overlay(new InfestationOverlay(std::move(services)));
    std::weak_ptr<InfestationOverlay> weak = overlay;
    overlay->frameDriver_->onFrame = [weak](TimeInterval dt) {
        if (const auto strong = weak.lock()) strong->frame(dt);
    };
    overlay->rebuildStages();
    overlay->observeSystem();
    return overlay;
}

// The later initialisers read `services_` rather than the moved-from argument.
InfestationOverlay::InfestationOverlay(Services services)
    : services_(std::move(services)),
      simulation_(services_.seed),
      frameDriver_(FrameDriver::make(services_.mainLoop, services_.clock, services_.tickers)),
      sheets_(std::make_unique<SpriteSheetStore>(services_.mainLoop, services_.sheetBuilder)),
      nightFactorUpdatedAt_(longAgo),
      topology_(std::make_shared<const ScreenTopology>()),
      lastVisibleReport_(longAgo) {}

// Teardown order matters here. The screen notice is dropped and the suspensions are restarted with
// an empty argument first; then the frame callback is cleared before the driver stops, so no frame
// runs midway. The truck is moved out before its abort, as in `callOffTruck`, and the stages are
// closed last.
InfestationOverlay::~InfestationOverlay() {
    screensChangedConnection_.reset();
    if (services_.suspensions) services_.suspensions->start({});
    frameDriver_->onFrame = nullptr;
    frameDriver_->stop();
    if (services_.cursor) services_.cursor->stop();
    if (truck_) {
        auto truck = std::move(truck_);
        truck->show->abort();
    }
    for (auto& [id, stage] : stages_) stage->close();
}

// Uses the first region's frame, or 1440×900 when there are no regions, and places a 56-point
// square 140 in from the right edge and 8 below the top. For a 0..1440 frame, that gives x 1300, y
// 8.
GatheringSite InfestationOverlay::fallbackSite(const ScreenLayout& layout) {
    const auto regions = layout.regions();
    const Rect frame = regions.empty() ? Rect(0, 0, 1440, 900) : regions.front().frame;
    return GatheringSite(Rect(frame.maxX() - 140, frame.minY() + 8, 56, 56), Vector{0, 1});
}

void InfestationOverlay::frame(TimeInterval dt) {
    finishedTruck_.reset();
    const ScreenLayout layout = services_.screens.layout();
    // 1-2: the site, and the world built for it.
    const GatheringSite site = (services_.site ? services_.site() : std::nullopt).value_or(fallbackSite(layout));
    // Rebuilt when no site has been recorded yet, when the site moved, or when the current
    // topology is empty.
    if (!topologySite_ || *topologySite_ != site || topology_->isEmpty()) rebuildTopology(site);
    const TimeInterval now = services_.clock();
    // 3: perches.
    if (services_.surfaces) services_.surfaces->updateIfNeeded(now);
    // 4: the night factor, once a minute.
    if (now - nightFactorUpdatedAt_ > nightFactorLifetime) {
        nightFactor_ = WorldSnapshot::nightFactorAt(services_.wallClock(), services_.calendar());
        nightFactorUpdatedAt_ = now;
    }
    // 5-7: the cursor, the world, the step.
    WorldSnapshot world{
        .topology = topology_,
        .site = site,
        .cursor = services_.cursor ? services_.cursor->sample() : CursorSample::away(),
        .perches = services_.surfaces ? services_.surfaces->perches() : std::vector<LineSegment>{},
        .tuning = configuration_.tuning,
        .nightFactor = nightFactor_,
    };
    simulation_.step(dt, world);
    const auto& poses = simulation_.visiblePoses();

    // 9-11: every stage that can be seen, then the truck, shown together.
    rendered_.clear();
    bool truckRunning = false;
    {
        Transaction transaction;
        for (auto& [id, stage] : stages_) {
            // A covered stage keeps no tool or gourd art and has its effects suspended; its
            // covered flag is cleared afterwards, and it is not counted as rendered this frame.
            if (stage->isCovered()) {
                stage->effects().suspend();
                stage->gourd().removeAll();
                stage->tool().removeAll();
                stage->clearCovered();
                continue;
            }
            stage->render(poses, *sheets_, MediaTime{now}, SimulationTime{simulation_.time()});
            rendered_.push_back(stage.get());
        }
        // A truck whose stage is covered is called off. Otherwise `step` reports whether the show
        // is still running, which keeps the rate up and prevents the pause below.
        if (truck_) {
            if (truck_->stage->isCovered()) {
                callOffTruck();
            } else {
                truckRunning = truck_->show->step(dt, now);
                finishedTruck_.reset();
            }
        }
    }
    // 10: the poses on a shown display.
    onStage_.clear();
    // Only poses that some rendered stage may show count toward the frame rate.
    for (const auto& pose : poses) {
        if (std::any_of(rendered_.begin(), rendered_.end(), [&](const OverlayStage* stage) { return stage->mayShow(pose); })) {
            onStage_.push_back(pose);
        }
    }
    // 12-15: reports.
    const auto visible = std::count_if(poses.begin(), poses.end(), [](const InsectPose& pose) {
        return !pose.demise.cause && !pose.capture;
    });
    reportVisible(visible);
    reportExterminating(simulation_.isExterminating());
    const bool gourdActive = simulation_.isCapturing() ||
                             std::any_of(rendered_.begin(), rendered_.end(),
                                         [](const OverlayStage* stage) { return stage->gourd().isActive(); });
    reportGourd(gourdActive);
    const bool toolActive = std::any_of(rendered_.begin(), rendered_.end(),
                                        [](const OverlayStage* stage) { return stage->tool().isActive(); });
    const bool shooing = std::any_of(rendered_.begin(), rendered_.end(),
                                     [](const OverlayStage* stage) { return stage->tool().isShooing(); });
    reportShoo(shooing);
    // 16-20: the rate.
    const FrameRateTiers tiers = frameRateTiers();
    double rate = targetFrameRate(onStage_, tiers);
    // While busy, the rate is at least the fly tier but capped at 24: the smooth tier's 60 becomes
    // 24, while a fly tier of 20 stays 20.
    if (simulation_.isExterminating() || gourdActive || toolActive) rate = std::min(busyCap, std::max(rate, tiers.fly));
    // The truck needs at least the lower of the fly tier and 30: 30 at the smooth (60) and default
    // (30) tiers, 20 at a fly tier of 20.
    if (truckRunning) rate = std::max(rate, std::min(tiers.fly, truckFloor));
    bool effectsActive = false;
    for (const OverlayStage* stage : rendered_) {
        if (!stage->effects().isActive()) continue;
        effectsActive = true;
        // Each active effect may raise the rate up to its own frame rate, but never above the fly
        // tier.
        rate = std::max(rate, std::min(tiers.fly, stage->effects().frameRate()));
    }
    frameDriver_->setMaximumFramesPerSecond(rate);
    // 22: sleep when nothing moves.
    if (!toolActive && !gourdActive && !effectsActive && !truckRunning && simulation_.isIdle()) {
        pause();
        sheets_->retain({});
    }
}

// The checks run from most to least motion: no poses gives 4 fps; any wing beat above 0.3 or
// altitude above 0.05 gives the fly tier; any stride above 0.05 or grooming gives the walk tier;
// otherwise the rest tier.
double InfestationOverlay::targetFrameRate(std::span<const InsectPose> poses, const FrameRateTiers& tiers) {
    if (poses.empty()) return offStageRate;
    if (std::any_of(poses.begin(), poses.end(),
                    [](const InsectPose& pose) { return pose.wingBeat > 0.3 || pose.altitude > 0.05; })) {
        return tiers.fly;
    }
    if (std::any_of(poses.begin(), poses.end(), [](const InsectPose& pose) {
            return pose.stride > 0.05 || pose.grooming != GroomingAction::none;
        })) {
        return tiers.walk;
    }
    return tiers.rest;
}

InfestationOverlay::FrameRateTiers InfestationOverlay::frameRateTiers() {
    // The lowest tiers need both the energy-saver setting and power that prefers efficiency;
    // failing that, smooth animation chooses the highest tiers.
    if (configuration_.energySaver && services_.power && services_.power->prefersEfficiency()) return {20, 15, 8};
    if (configuration_.smoothAnimation) return {60, 30, 15};
    return {30, 20, 10};
}

void InfestationOverlay::resume() {
    // Does nothing while any suspension holds or while the driver already runs.
    if (!suspensions_.empty() || frameDriver_->isRunning()) return;
    if (services_.cursor) services_.cursor->start();
    frameDriver_->start();
    updateDisplaySleepWatch();
}

// Empties every stage and reports zero visible and no shooing, so listeners see an empty overlay
// while it is paused.
void InfestationOverlay::pause() {
    frameDriver_->stop();
    if (services_.cursor) services_.cursor->stop();
    for (auto& [id, stage] : stages_) stage->removeAll();
    reportVisible(0);
    reportShoo(false);
    updateDisplaySleepWatch();
}

// Display sleep is watched while frames run or while the overlay is suspended for sleeping
// displays, presumably so that waking can be noticed.
void InfestationOverlay::updateDisplaySleepWatch() {
    if (!services_.suspensions) return;
    services_.suspensions->setWatchesDisplaySleep(frameDriver_->isRunning() ||
                                                  suspensions_.contains(Suspension::displaysAsleep));
}

// Changes that do not cross zero are reported at most once a second, and a dropped value is not
// stored. For example, with 3 last reported 0.4 s ago, a count of 5 is skipped, but a count of 0
// is reported at once.
void InfestationOverlay::reportVisible(std::int64_t count) {
    if (count == lastVisibleCount_) return;
    const TimeInterval now = services_.clock();
    // A count counts as crossing zero when it drops to 0 from above, or becomes nonzero from 0 or
    // below.
    const bool crossesZero = (count == 0 && lastVisibleCount_ > 0) || (count != 0 && lastVisibleCount_ <= 0);
    if (!crossesZero && now - lastVisibleReport_ < visibleReportInterval) return;
    lastVisibleCount_ = count;
    lastVisibleReport_ = now;
    if (onVisibleCountChange_) onVisibleCountChange_(count);
}

void InfestationOverlay::reportExterminating(bool value) {
    if (value == reportedExterminating_) return;
    reportedExterminating_ = value;
    if (onExterminatingChange_) onExterminatingChange_(value);
}

void InfestationOverlay::reportGourd(bool value) {
    if (value == reportedGourd_) return;
    reportedGourd_ = value;
    if (onGourdChange_) onGourdChange_(value);
}

void InfestationOverlay::reportShoo(bool value) {
    if (value == reportedShoo_) return;
    reportedShoo_ = value;
    if (onShooChange_) onShooChange_(value);
}

// Records the site that `frame` compares against, then builds the topology from the current
// layout, the roaming setting and that site.
void InfestationOverlay::rebuildTopology(const GatheringSite& site) {
    topologySite_ = site;
    topology_ = std::make_shared<const ScreenTopology>(services_.screens.layout().topology(configuration_.roaming, site));
}

// The set gathers each distinct pixel ratio once, in order: screens at 1, 2 and 2 prewarm at {1,
// 2}. The effect art is warmed only on the first non-empty ticket list, and the overlay resumes
// only if the simulation then has work.
void InfestationOverlay::setGuests(const std::vector<GuestTicket>& tickets) {
    std::set<double> scaleSet;
    const ScreenLayout layout = services_.screens.layout();
    for (const auto& screen : layout.screens()) scaleSet.insert(screen.devicePixelRatio);
    const std::vector<double> scales(scaleSet.begin(), scaleSet.end());
    sheets_->prewarm(tickets, scales);
    if (!tickets.empty() && !hasPreparedEffectArt_) {
        hasPreparedEffectArt_ = true;
        warmEffectArt();
    }
    simulation_.setGuests(tickets);
    if (!simulation_.isIdle()) resume();
}

// Runs on the injected background runner when one is given; otherwise it goes to an overlay queue
// made on first use and shared with `prepareGourdArt`.
void InfestationOverlay::warmEffectArt() {
    auto job = [] {
        EffectArt::prepare();
        GourdArt::prepare();
        PestToolArt::prepare();
    };
    if (services_.background) {
        services_.background(std::move(job));
        return;
    }
    if (!warming_) warming_ = std::make_unique<SerialQueue>("app.grubin.overlay-warming");
    warming_->post(std::move(job));
}

void InfestationOverlay::prepareGourdArt() {
    if (services_.background) {
        services_.background([] { GourdArt::prepare(); });
        return;
    }
    if (!warming_) warming_ = std::make_unique<SerialQueue>("app.grubin.overlay-warming");
    warming_->post([] { GourdArt::prepare(); });
}

// The simulation finishes the capture first; then every stage's gourd art is removed in one
// transaction, and the end is reported.
void InfestationOverlay::finishGourdCapture() {
    simulation_.finishGourdCapture();
    {
        Transaction transaction;
        for (auto& [id, stage] : stages_) stage->gourd().removeAll();
    }
    reportGourd(false);
}

// Does nothing when no truck runs.
void InfestationOverlay::callOffTruck() {
    if (!truck_) return;
    // Cleared first: the show's completion, run by the abort, finds no truck left to clear.
    auto truck = std::move(truck_);
    truck->show->abort();
}

} // namespace grubin
