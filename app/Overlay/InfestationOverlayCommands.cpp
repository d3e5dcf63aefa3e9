/*
 * The commands share one shape: each gives up while suspended, resolves a tool source from the
 * anchor, drives the simulation, starts the matching effect on every stage that is not covered
 * inside one transaction, raises the stage whose frame equals the source's frame, reports the new
 * state and resumes the frame loop. The gourd capture first asks its caller to reserve the count
 * it will take. The truck is planned against the stage frames and runs on the single stage showing
 * the plan's display, with finished shows parked in finishedTruck_.
 */
#include "Overlay/InfestationOverlay.hpp"

#include "Rendering/Layers/Transaction.hpp"

// The commands of the application model: shoo, spray and fire, the gourd, the garbage truck.

namespace grubin {

namespace {

/// Points of truck height to draw its art for when no route can be planned.
constexpr double defaultTruckHeight = 88;
/// Pixels per point to draw the truck's art at without a display.
constexpr double defaultPixelScale = 2;

} // namespace

// The source is resolved against the frame of every region in the layout, not only displays that
// have stages; when it yields none, each command returns without acting.
std::optional<PestControlSource> InfestationOverlay::toolSource(std::optional<Point> anchor) const {
    std::vector<Rect> displays;
    for (const auto& region : services_.screens.layout().regions()) displays.push_back(region.frame);
    return PestControlSource::make(anchor, displays);
}

// One frame per stage in display-number order, covered stages included.
std::vector<Rect> InfestationOverlay::stageFrames() const {
    std::vector<Rect> frames;
    frames.reserve(stages_.size());
    for (const auto& [id, stage] : stages_) frames.push_back(stage->frame());
    return frames;
}

void InfestationOverlay::scatter(std::optional<Point> anchor) {
    if (isSuspended()) return;
    const auto source = toolSource(anchor);
    if (!source) return;
    simulation_.shoo(*source, configuration_.tuning.scatterDuration);
    {
        // Grouping the writes in a transaction keeps each one from posting its own render on the
        // stages.
        Transaction transaction;
        for (auto& [id, stage] : stages_) {
            if (stage->isCovered()) continue;
            stage->tool().start(PestToolEffects::Kind::shoo, *source, SimulationTime{simulation_.time()});
            // Only the stage showing the source is raised here; the others draw the shoo only if
            // their windows already show.
            if (stage->frame() == source->frame) stage->show();
        }
    }
    reportShoo(true);
    resume();
}

void InfestationOverlay::exterminate(Extermination kind, std::optional<Point> nozzle) {
    if (isSuspended()) return;
    const auto source = toolSource(nozzle);
    if (!source) return;
    const Nozzle jet = source->nozzle();
    // Exactly one nozzle is passed as a one-element span, and the simulation holds the kill back
    // by releaseDelay.
    simulation_.exterminate(kind, std::span(&jet, 1), PestControlSource::releaseDelay);
    // Fire needs the charring art prepared before bodies start to burn.
    if (kind == Extermination::fire) sheets_->prepareCharring();
    // The drawn wave starts on the media clock after the same release delay, so picture and
    // simulation begin together.
    const MediaTime waveStart{services_.clock() + PestControlSource::releaseDelay};
    {
        Transaction transaction;
        for (auto& [id, stage] : stages_) {
            if (stage->isCovered()) continue;
            const bool showsSource = stage->frame() == source->frame;
            stage->effects().playWave(kind, jet, waveStart, showsSource);
            if (!showsSource) continue;
            stage->tool().start(kind == Extermination::spray ? PestToolEffects::Kind::spray : PestToolEffects::Kind::fire,
                                *source, SimulationTime{simulation_.time()});
            stage->show();
        }
    }
    // Reports what the simulation says rather than true.
    reportExterminating(simulation_.isExterminating());
    resume();
}

bool InfestationOverlay::canCaptureInGourd() const {
    // reportedGourd_ stays true from a capture's report until it is reported false again, so a
    // second capture cannot start while one plays.
    return !isSuspended() && !stages_.empty() && simulation_.gourdCaptureCount() > 0 &&
           !simulation_.isExterminating() && !reportedGourd_;
}

std::int64_t InfestationOverlay::captureInGourd(std::optional<Point> anchor,
                                                const std::function<bool(std::int64_t count)>& reserve) {
    if (!canCaptureInGourd()) return 0;
    const auto source = toolSource(anchor);
    if (!source) return 0;
    const std::vector<Rect> displays = stageFrames();
    if (displays.empty()) return 0;
    // The gourd books exactly the guests the capture takes on these displays, no phantoms.
    const std::int64_t count = simulation_.captureInGourdWouldTake(displays);
    // Nothing is captured unless the caller agrees: with a would-take of 5, reserve(5) returning
    // false (or no reserve given) returns 0 and leaves every guest in place.
    if (count < 1 || !reserve || !reserve(count)) return 0;
    const GourdPortal portal = GourdPortal::at(*source);
    const std::int64_t taken = simulation_.captureInGourd(portal, displays);
    // The simulation decides what is really taken; zero leaves the stages untouched.
    if (taken < 1) return 0;
    {
        Transaction transaction;
        for (auto& [id, stage] : stages_) {
            if (stage->isCovered()) continue;
            stage->gourd().start(portal, SimulationTime{simulation_.time()});
            if (stage->frame() == source->frame) stage->show();
        }
    }
    reportGourd(true);
    resume();
    return taken;
}

// Height comes from the plan, else 88 points; scale from the stage on the planned display, else
// the first screen's pixel ratio, else 2. Without a measured Trash on a single 2x screen, the art
// is drawn for 88 points at 2.
void InfestationOverlay::prepareGarbageTruck() {
    if (!services_.trucks) return;
    const auto location = services_.precisePanelTrash ? services_.precisePanelTrash() : std::nullopt;
    const auto plan = location ? services_.trucks->plan(*location, stageFrames()) : std::nullopt;
    const double height = plan ? plan->height : defaultTruckHeight;
    std::optional<double> scale;
    if (plan) {
        for (const auto& [id, stage] : stages_) {
            if (stage->frame() != plan->display) continue;
            scale = stage->devicePixelRatio();
            break;
        }
    }
    if (!scale) {
        const auto screens = services_.screens.layout().screens();
        scale = screens.empty() ? defaultPixelScale : screens.front().devicePixelRatio;
    }
    services_.trucks->prepare(height, *scale);
}

bool InfestationOverlay::sendGarbageTruck(bool sound, EmptyRequest empty, std::function<void()> completion) {
    // No truck is sent while the panel hides itself automatically.
    if (services_.panelHidesAutomatically && services_.panelHidesAutomatically()) return false;
    return sendGarbageTruck(services_.precisePanelTrash ? services_.precisePanelTrash() : std::nullopt, sound,
                            std::move(empty), std::move(completion));
}

bool InfestationOverlay::sendGarbageTruck(const std::optional<PanelTrashLocation>& location, bool sound,
                                          EmptyRequest empty, std::function<void()> completion) {
    // Only one truck runs at a time, and an unmeasured Trash sends none.
    if (truck_ || isSuspended() || !location || !services_.trucks) return false;
    const std::vector<Rect> displays = stageFrames();
    const auto plan = services_.trucks->plan(*location, displays);
    if (!plan) return false;
    OverlayStage* stage = nullptr;
    for (auto& [id, candidate] : stages_) {
        if (candidate->frame() != plan->display) continue;
        stage = candidate.get();
        break;
    }
    // A covered stage refuses the show rather than play it unseen.
    if (!stage || stage->isCovered()) return false;
    std::weak_ptr<InfestationOverlay> weak = weak_from_this();
    // The callback can run during the show's own step, so the run is moved to finishedTruck_
    // instead of being destroyed under itself; completion runs even when the overlay is gone.
    auto finished = [weak, completion = std::move(completion)] {
        if (const auto strong = weak.lock()) {
            if (strong->truck_) strong->finishedTruck_ = std::move(strong->truck_);
        }
        if (completion) completion();
    };
    auto show = services_.trucks->start(*location, displays, stage->traffic(), stage->devicePixelRatio(), sound,
                                        std::move(empty), std::move(finished));
    // A show that fails to start leaves truck_ empty and reports false.
    if (!show) return false;
    truck_ = std::make_unique<Truck>(Truck{std::move(show), stage});
    stage->show();
    resume();
    return true;
}

} // namespace grubin
