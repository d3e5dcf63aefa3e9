#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Model/GatheringSiteProviding.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"
#include "Geometry/ScreenRegion.hpp"
#include "Models/GatheringPlace.hpp"
#include "Platform/Panel/PanelTrashLocation.hpp"
#include "Simulation/GatheringSite.hpp"

namespace grubin {

class PointerLocator;
class ScreenSource;

/// The place the guests gather, published: the panel's Trash or the desktop bin's opening, and
/// how it was found. Refreshed by a timer (every 3 s while guests hold tickets, else every 20 s;
/// timer refreshes leave the site alone while the cursor is on the panel), and with force on
/// screen changes and the panel's changes. Main thread only.
class GatheringSiteProvider final : public GatheringSiteProviding,
                                    public std::enable_shared_from_this<GatheringSiteProvider> {
public:
    using Source = GatheringSiteSource;

    static constexpr TimeInterval trackingInterval = 3;
    static constexpr TimeInterval idleInterval = 20;
    static constexpr double timerTolerance = 0.25;
    /// How near the panel's screen edge the cursor counts as on the panel, in site lengths.
    static constexpr double panelReach = 2.4;

    /// The notices that force a refresh; either may be missing.
    struct Notices {
        const Signal<>* screenParametersChanged = nullptr;
        const Signal<>* panelPreferencesChanged = nullptr;
    };

    /// The sources, the notices and the loop must outlive the provider.
    static std::shared_ptr<GatheringSiteProvider> make(std::unique_ptr<PanelTrashLocating> locator,
                                                       const ScreenSource& screens, PointerLocator& pointer,
                                                       MainLoop& mainLoop, Notices notices);
    ~GatheringSiteProvider() override;
    GatheringSiteProvider(const GatheringSiteProvider&) = delete;
    GatheringSiteProvider& operator=(const GatheringSiteProvider&) = delete;

    const Observable<std::optional<GatheringSite>>& site() const { return site_; }
    const Observable<Source>& source() const override { return source_; }
    Stream<Notice> willChange() const override {
        return merge<Notice>({stream(site_.willChange), stream(source_.willChange)});
    }

    GatheringPlace place() const { return place_; }
    /// A different place refreshes with force.
    void setPlace(GatheringPlace place) override;
    /// The desktop bin window's frame in points, when the bin shows.
    void setDesktopBinFrame(std::function<std::optional<Rect>()> frame) { desktopBinFrame_ = std::move(frame); }

    void start();
    void stop();
    void setTracking(bool tracking) override;
    bool isTracking() const { return isTracking_; }
    void refresh(bool force) override;
    /// The panel's Trash when it was measured; never an estimate.
    std::optional<PanelTrashLocation> precisePanelTrash();

    /// How a panel location was found.
    static Source source(const PanelTrashLocation& location);
    /// The site of the desktop bin's opening for a bin window frame.
    static GatheringSite binSite(const Rect& binFrame);
    /// The site of a panel location: its frame moved onto its screen, opening away from the edge.
    static GatheringSite site(const PanelTrashLocation& location, const std::vector<ScreenRegion>& screens);
    /// Whether the pointer at `mouse` counts as on the panel the site belongs to.
    static bool isCursorOnPanel(const GatheringSite& site, Point mouse, const std::vector<ScreenRegion>& screens);
    /// Whether a new site differs enough from the published one to be published.
    static bool differs(const std::optional<GatheringSite>& old, const std::optional<GatheringSite>& fresh);

private:
    GatheringSiteProvider(std::unique_ptr<PanelTrashLocating> locator, const ScreenSource& screens,
                          PointerLocator& pointer, MainLoop& mainLoop, Notices notices);

    void scheduleTimer();
    void observe(const Signal<>* notice);
    void publish(const std::optional<GatheringSite>& site, Source source);
    bool isCursorOnPanel(const GatheringSite& site);

    std::unique_ptr<PanelTrashLocating> locator_;
    const ScreenSource& screens_;
    PointerLocator& pointer_;
    MainLoop& mainLoop_;
    const Notices notices_;

    Observable<std::optional<GatheringSite>> site_{std::nullopt};
    Observable<Source> source_{Source::unavailable};
    GatheringPlace place_ = GatheringPlace::dockTrash;
    std::function<std::optional<Rect>()> desktopBinFrame_;
    TimerToken timer_;
    bool isTracking_ = false;
    bool isStarted_ = false;
    std::vector<Connection> observers_;
};

} // namespace grubin
