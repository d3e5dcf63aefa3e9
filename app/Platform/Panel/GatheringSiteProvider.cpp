/*
 * Publishes where guests gather, from the desktop bin's frame or from the panel locator depending
 * on the place, together with how the site was found. start() forces a refresh, arms a repeating
 * timer and subscribes to the notices. Timer ticks refresh without force; notices, a new place and
 * tracking turned on refresh with force. Each callback holds a weak pointer, so ticks or notices
 * after the provider is gone do nothing. publish() always sets the source but replaces the site
 * only when differs() sees a change.
 */
#include "Platform/Panel/GatheringSiteProvider.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Display/ScreenLayout.hpp"
#include "Platform/Input/PointerLocator.hpp"

namespace grubin {

std::shared_ptr<GatheringSiteProvider> GatheringSiteProvider::make(std::unique_ptr<PanelTrashLocating> locator,
                                                                   const ScreenSource& screens,
                                                                   PointerLocator& pointer, MainLoop& mainLoop,
                                                                   Notices notices) {
    // Plain new because the constructor is private; weak_from_this() in the callbacks needs the
    // provider owned by a shared_ptr.
    return std::shared_ptr<GatheringSiteProvider>(
        new GatheringSiteProvider(std::move(locator), screens, pointer, mainLoop, notices));
}

GatheringSiteProvider::GatheringSiteProvider(std::unique_ptr<PanelTrashLocating> locator, const ScreenSource& screens,
                                             PointerLocator& pointer, MainLoop& mainLoop, Notices notices)
    : locator_(std::move(locator)), screens_(screens), pointer_(pointer), mainLoop_(mainLoop), notices_(notices) {}

GatheringSiteProvider::~GatheringSiteProvider() = default;

void GatheringSiteProvider::setPlace(GatheringPlace place) {
    if (place == place_) return;
    place_ = place;
    refresh(true);
}

void GatheringSiteProvider::start() {
    if (isStarted_) return;
    isStarted_ = true;
    refresh(true);
    scheduleTimer();
    observe(notices_.screenParametersChanged);
    observe(notices_.panelPreferencesChanged);
}

// The published site is kept; start() may be called again afterwards.
void GatheringSiteProvider::stop() {
    timer_.cancel();
    observers_.clear();
    isStarted_ = false;
}

void GatheringSiteProvider::setTracking(bool tracking) {
    if (tracking == isTracking_) return;
    isTracking_ = tracking;
    // The new interval applies only once started; before start() the flag is simply read by
    // start().
    if (tracking) refresh(true);
    if (isStarted_) scheduleTimer();
}

void GatheringSiteProvider::refresh(bool force) {
    // The bin path ignores force and the cursor; no frame callback or no frame publishes
    // unavailable.
    if (place_ == GatheringPlace::desktopBin) {
        const auto binFrame = desktopBinFrame_ ? desktopBinFrame_() : std::nullopt;
        if (binFrame) {
            publish(binSite(*binFrame), Source::desktopBin);
        } else {
            publish(std::nullopt, Source::unavailable);
        }
        return;
    }
    // A timer refresh keeps the current site while the pointer counts as on its panel; with no
    // site it always asks the locator.
    if (!force && site_.value() && isCursorOnPanel(*site_.value())) return;
    const auto location = locator_ ? locator_->locate() : std::nullopt;
    if (!location) {
        publish(std::nullopt, Source::unavailable);
        return;
    }
    publish(site(*location, screens_.layout().regions()), source(*location));
}

// Asks the locator on each call; nothing is cached.
std::optional<PanelTrashLocation> GatheringSiteProvider::precisePanelTrash() {
    auto location = locator_ ? locator_->locate() : std::nullopt;
    if (!location || !location->isPrecise) return std::nullopt;
    return location;
}

void GatheringSiteProvider::scheduleTimer() {
    // The old timer is cancelled before the new one replaces it.
    timer_.cancel();
    const TimeInterval interval = isTracking_ ? trackingInterval : idleInterval;
    // Tolerance is a quarter of the interval: 0.75 s while tracking, 5 s when idle.
    timer_ = mainLoop_.repeating(interval, interval * timerTolerance, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->refresh(false);
    });
}

void GatheringSiteProvider::observe(const Signal<>* notice) {
    if (!notice) return;
    // Connections are kept in observers_ so stop() can drop them.
    observers_.push_back(notice->connect([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->refresh(true);
    }));
}

void GatheringSiteProvider::publish(const std::optional<GatheringSite>& site, Source source) {
    source_.set(source);
    if (differs(site_.value(), site)) site_.set(site);
}

bool GatheringSiteProvider::differs(const std::optional<GatheringSite>& old, const std::optional<GatheringSite>& fresh) {
    // Both empty is no change; only one empty is a change.
    if (!old || !fresh) return old.has_value() != fresh.has_value();
    // Less than a point of movement is no change; the height is not compared.
    const Rect& a = old->frame();
    const Rect& b = fresh->frame();
    // Example: minX 100 to 100.6 with the same width is the same frame; a width from 48 to 49 is
    // not.
    const bool isSameFrame = std::abs(a.minX() - b.minX()) < 1 && std::abs(a.minY() - b.minY()) < 1 &&
                             std::abs(a.width() - b.width()) < 1;
    return !(isSameFrame && old->openDirection() == fresh->openDirection());
}

GatheringSiteProvider::Source GatheringSiteProvider::source(const PanelTrashLocation& location) {
    if (location.isPrecise) return Source::panelWindow;
    return location.hasTopPanelOnly ? Source::topPanelEstimate : Source::panelEstimate;
}

GatheringSite GatheringSiteProvider::binSite(const Rect& binFrame) {
    const Rect& b = binFrame;
    // Example: a bin at (0, 0) sized 100 by 200 gives an opening at (12, 90) sized 76 by 100,
    // opening upward.
    return GatheringSite(Rect(b.minX() + 0.12 * b.width(), b.minY() + 0.45 * b.height(), 0.76 * b.width(),
                              0.5 * b.height()),
                         Vector{0, 1});
}

GatheringSite GatheringSiteProvider::site(const PanelTrashLocation& location,
                                          const std::vector<ScreenRegion>& screens) {
    Rect frame = location.frame.standardized();
    if (const auto screen = regionHolding(frame, screens)) {
        const Rect& s = screen->frame;
        // Example: screen x from 0 to 1920, frame at 1900 with width 48 gives min(max(1900, 0),
        // 1872) = 1872; a frame wider than its screen ends up at maxX minus its width.
        frame.origin.x = std::min(std::max(frame.minX(), s.minX()), s.maxX() - frame.width());
        frame.origin.y = std::min(std::max(frame.minY(), s.minY()), s.maxY() - frame.height());
    }
    // With y up, a bottom panel opens upward; left opens rightward and right leftward.
    Vector openDirection{0, 1};
    if (location.edge == PanelEdge::left) openDirection = {1, 0};
    if (location.edge == PanelEdge::right) openDirection = {-1, 0};
    return GatheringSite(frame, openDirection);
}

bool GatheringSiteProvider::isCursorOnPanel(const GatheringSite& site) {
    const auto mouse = pointer_.location();
    // With no pointer location the cursor is not on the panel, so a timer refresh goes ahead.
    if (!mouse) return false;
    return isCursorOnPanel(site, *mouse, screens_.layout().regions());
}

bool GatheringSiteProvider::isCursorOnPanel(const GatheringSite& site, Point mouse,
                                           const std::vector<ScreenRegion>& screens) {
    // The screen is picked by the site's centre; the mouse must also lie inside that screen.
    const auto screen = std::find_if(screens.begin(), screens.end(),
                                     [&](const ScreenRegion& region) { return region.frame.contains(site.center()); });
    if (screen == screens.end()) return false;
    const Rect& s = screen->frame;
    // Example: a 48-point site reaches 2.4 × 48 = 115.2 points from the edge.
    const double reach = panelReach * std::max(site.frame().width(), site.frame().height());
    const Vector direction = site.openDirection();
    bool isNearEdge = false;
    // Up means a bottom panel, measured from the screen's bottom; right means a left panel; every
    // other direction is treated as a right panel.
    if (direction.dy > 0.5) {
        isNearEdge = mouse.y - s.minY() < reach;
    } else if (direction.dx > 0.5) {
        isNearEdge = mouse.x - s.minX() < reach;
    } else {
        isNearEdge = s.maxX() - mouse.x < reach;
    }
    return isNearEdge && s.contains(mouse);
}

} // namespace grubin
