#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Model/OverlayControlling.hpp"
#include "Foundation/Calendar.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Foundation/Signal.hpp"
#include "Geometry/ScreenTopology.hpp"
#include "Platform/Display/DisplayTicker.hpp"
#include "Platform/Display/FrameDriver.hpp"
#include "Platform/Display/MediaClock.hpp"
#include "Platform/Display/PowerState.hpp"
#include "Platform/Display/ScreenLayout.hpp"
#include "Platform/Panel/PanelTrashLocation.hpp"
#include "Platform/Input/CursorTracker.hpp"
#include "Platform/Windows/WindowSurfaceProvider.hpp"
#include "Overlay/OverlayStage.hpp"
#include "Overlay/OverlaySuspensions.hpp"
#include "Overlay/OverlayWindow.hpp"
#include "Overlay/TruckShows.hpp"
#include "Rendering/Sprites/SpriteSheetStore.hpp"
#include "Simulation/GatheringSite.hpp"
#include "Simulation/InsectSimulation.hpp"

namespace grubin {

/// The desktop infestation: owns the insect simulation, steps it once per frame, draws it on one
/// stage per display, plays the tools, the gourd, the spray and fire and the garbage truck,
/// reports what it shows, picks the frame rate from what moves, and sleeps when nothing moves or
/// while the displays, the system or the session sleep or the screen is locked.
///
/// Main thread only. Every callback it hands out (frames, screen and suspension notices, the
/// background warm-up, the truck's completion) holds it weakly.
class InfestationOverlay final : public OverlayControlling, public std::enable_shared_from_this<InfestationOverlay> {
public:
    using Configuration = OverlayConfiguration;

    /// The frame-rate tiers, frames per second.
    struct FrameRateTiers {
        double fly = 30;
        double walk = 20;
        double rest = 10;
        friend bool operator==(const FrameRateTiers&, const FrameRateTiers&) = default;
    };

    /// Everything the overlay works with. The references must outlive it; a missing optional
    /// service leaves its part out (no perches, no power saving, no suspensions, no truck).
    struct Services {
        MainLoop& mainLoop;
        const ScreenSource& screens;
        /// Told once per burst of screen changes.
        const Signal<>* screensChanged = nullptr;
        MediaClock clock = systemMediaClock();
        /// The wall clock and calendar of the night factor.
        std::function<Date()> wallClock = [] { return Date::systemNow(); };
        std::function<Calendar()> calendar = [] { return Calendar::current(); };
        DisplayTickerFactory tickers;
        std::unique_ptr<CursorTracker> cursor;
        std::unique_ptr<WindowSurfaceProvider> surfaces;
        std::shared_ptr<PowerState> power;
        /// The published gathering site; none while no site is known.
        std::function<std::optional<GatheringSite>()> site;
        /// The panel's Trash when measured; never an estimate.
        std::function<std::optional<PanelTrashLocation>()> precisePanelTrash;
        std::function<bool()> panelHidesAutomatically;
        OverlayWindowFactory makeWindow;
        std::unique_ptr<SuspensionSource> suspensions;
        std::shared_ptr<TruckShows> trucks;
        /// Builds sprite sheets; the real renderer when empty.
        SpriteSheetStore::Builder sheetBuilder;
        /// Runs the one-time warm-ups; a background queue of the overlay's own when empty.
        std::function<void(std::function<void()>)> background;
        std::optional<std::uint64_t> seed;
    };

    /// Builds the stages (windows hidden) and starts observing; nothing runs until guests come.
    static std::shared_ptr<InfestationOverlay> make(Services services);
    ~InfestationOverlay() override;
    InfestationOverlay(const InfestationOverlay&) = delete;
    InfestationOverlay& operator=(const InfestationOverlay&) = delete;

    // OverlayControlling.
    void setConfiguration(const OverlayConfiguration& configuration) override;
    void setGuests(const std::vector<GuestTicket>& tickets) override;
    void prepareGourdArt() override;
    void setOnVisibleCountChange(std::function<void(std::int64_t)> report) override {
        onVisibleCountChange_ = std::move(report);
    }
    void setOnExterminatingChange(std::function<void(bool)> report) override {
        onExterminatingChange_ = std::move(report);
    }
    void setOnGourdChange(std::function<void(bool)> report) override { onGourdChange_ = std::move(report); }
    void setOnShooChange(std::function<void(bool)> report) override { onShooChange_ = std::move(report); }
    void scatter(std::optional<Point> anchor) override;
    void exterminate(Extermination tool, std::optional<Point> anchor) override;
    bool canCaptureInGourd() const override;
    std::int64_t gourdCaptureCount() const override { return simulation_.gourdCaptureCount(); }
    std::int64_t captureInGourd(std::optional<Point> anchor,
                                const std::function<bool(std::int64_t count)>& reserve) override;
    void prepareGarbageTruck() override;
    bool sendGarbageTruck(bool sound, EmptyRequest empty, std::function<void()> completion) override;
    void callOffTruck() override;

    const Configuration& configuration() const { return configuration_; }
    /// Whether the window options can keep the overlay out of screen captures here.
    bool supportsCaptureExclusion() const override;

    /// The site used while none is published: a 56-point square near the bottom-right corner
    /// of the first display (of 1440 x 900 points at the origin without one), opening upwards.
    static GatheringSite fallbackSite(const ScreenLayout& layout);
    /// Frames per second for the most active of these poses.
    static double targetFrameRate(std::span<const InsectPose> poses, const FrameRateTiers& tiers);
    FrameRateTiers frameRateTiers();

    // What tests and measurements read and drive.
    void frame(TimeInterval dt);
    InsectSimulation& simulation() { return simulation_; }
    FrameDriver& frameDriver() { return *frameDriver_; }
    SpriteSheetStore& sheets() { return *sheets_; }
    const std::map<std::int64_t, std::unique_ptr<OverlayStage>>& stages() const { return stages_; }
    bool isSuspended() const { return !suspensions_.empty(); }
    bool isSuspendedFor(Suspension reason) const { return suspensions_.contains(reason); }
    bool isRunning() const { return frameDriver_->isRunning(); }
    bool hasTruck() const { return truck_ != nullptr; }
    const ScreenTopology& topology() const { return *topology_; }
    double nightFactor() const { return nightFactor_; }
    /// Runs the screen-change handling, as a notice does.
    void screensChanged();
    /// Raises or lowers a reason, as the suspension source does.
    void suspend(Suspension reason);
    void endSuspension(Suspension reason);
    /// Each tells its callback only when the value changed; the visible count also holds back
    /// changes that do not cross zero for a second after the last report.
    void reportVisible(std::int64_t count);
    void reportExterminating(bool value);
    void reportGourd(bool value);
    void reportShoo(bool value);

private:
    explicit InfestationOverlay(Services services);
    void observeSystem();

    // The frame loop.
    void resume();
    void pause();
    void rebuildTopology(const GatheringSite& site);
    void finishGourdCapture();
    void updateDisplaySleepWatch();
    void warmEffectArt();

    // Configuration and stages.
    void applyConfiguration(bool topologyChanged);
    void rebuildStages();

    // Commands.
    std::optional<PestControlSource> toolSource(std::optional<Point> anchor) const;
    std::vector<Rect> stageFrames() const;
    bool sendGarbageTruck(const std::optional<PanelTrashLocation>& location, bool sound, EmptyRequest empty,
                          std::function<void()> completion);

    Services services_;
    InsectSimulation simulation_;
    Configuration configuration_;
    std::function<void(std::int64_t)> onVisibleCountChange_;
    std::function<void(bool)> onExterminatingChange_;
    std::function<void(bool)> onGourdChange_;
    std::function<void(bool)> onShooChange_;
    std::shared_ptr<FrameDriver> frameDriver_;
    std::unique_ptr<SpriteSheetStore> sheets_;
    double nightFactor_ = 0;
    TimeInterval nightFactorUpdatedAt_;
    /// By display number; the primary display is not always the smallest number, so iteration
    /// follows the numbers, which stay the same for as long as the displays do.
    std::map<std::int64_t, std::unique_ptr<OverlayStage>> stages_;
    std::shared_ptr<const ScreenTopology> topology_;
    std::optional<GatheringSite> topologySite_;
    Connection screensChangedConnection_;
    std::set<Suspension> suspensions_;
    std::int64_t lastVisibleCount_ = -1;
    TimeInterval lastVisibleReport_;
    bool reportedExterminating_ = false;
    bool reportedGourd_ = false;
    bool reportedShoo_ = false;
    bool hasPreparedEffectArt_ = false;
    struct Truck {
        std::unique_ptr<TruckShowRun> show;
        OverlayStage* stage = nullptr;
    };
    std::unique_ptr<Truck> truck_;
    /// A show that finished during its own step, kept until the step has returned.
    std::unique_ptr<Truck> finishedTruck_;
    std::vector<InsectPose> onStage_;
    std::vector<OverlayStage*> rendered_;
    /// Last, so it stops first: no warm-up outlives the overlay.
    std::unique_ptr<SerialQueue> warming_;
};

} // namespace grubin
