/*
 * One display's slice of the overlay: a layer tree of ground effects, shadows, insect bodies, air
 * effects, the gourd, the tool and the truck's traffic, rendered into a bitmap and presented
 * through the stage's window. Each frame, render gives one pooled sprite to each pose near the
 * frame, returns unseen sprites to a bounded spare list, updates the effect layers, and shows or
 * hides the window by whether anything is left to draw. The renderer is rebuilt when the device
 * size or pixel ratio changes. Its repaint signal presents the changed rects while the window is
 * visible, and writes made outside a transaction post one render to the main loop.
 */
#include "Overlay/OverlayStage.hpp"

#include <cmath>
#include <limits>
#include <unordered_set>

#include "Foundation/NumericCast.hpp"
#include "Rendering/Layers/Transaction.hpp"
#include "Rendering/Sprites/SpriteSheetStore.hpp"

namespace grubin {

OverlayStage::OverlayStage(std::int64_t displayID, const DisplayScreen& screen, const Rect& frame,
                           std::unique_ptr<OverlayWindow> window, MediaClock clock, MainLoop& mainLoop)
    : displayID_(displayID),
      clock_(std::move(clock)),
      mainLoop_(mainLoop),
      frame_(frame),
      devicePixelRatio_(screen.devicePixelRatio),
      screen_(screen),
      effects_(frame),
      gourd_(frame),
      tool_(frame),
      shownAt_(-std::numeric_limits<double>::infinity()),
      window_(std::move(window)) {
    // Sublayer order is drawing order: ground under shadows under bodies, then air, gourd, tool,
    // and traffic on top.
    world_->addSublayer(effects_.ground());
    world_->addSublayer(shadows_);
    world_->addSublayer(bodies_);
    world_->addSublayer(effects_.air());
    world_->addSublayer(gourd_.layer());
    world_->addSublayer(tool_.layer());
    world_->addSublayer(traffic_);
    traffic_->setAnchorPoint({0, 0});
    layoutWorld();
    makeRenderer(screen);
}

OverlayStage::~OverlayStage() {
    *alive_ = false;
    // Both handlers use window_ and renderer_, so they are disconnected before either goes.
    repainted_.reset();
    changedOutside_.reset();
    // The window may hold the picture; it goes before the renderer.
    window_.reset();
}

void OverlayStage::makeRenderer(const DisplayScreen& screen) {
    // Handlers and the window's picture are dropped before the old renderer, whose bitmap they may
    // still refer to.
    repainted_.reset();
    changedOutside_.reset();
    if (window_) window_->forgetPicture();
    renderer_.reset();
    const DesktopRect device = screen.rootGeometry();
    const int width = saturatingCast<int>(std::round(device.width));
    const int height = saturatingCast<int>(std::round(device.height));
    // A non-positive pixel ratio is drawn at 1.
    const double scale = screen.devicePixelRatio > 0 ? screen.devicePixelRatio : 1;
    renderer_ = LayerRenderer::make(width, height, scale, world_);
    if (!renderer_) return;
    if (window_) window_->present(renderer_->bitmap(), {});
    repainted_ = renderer_->repainted.connect([this](const std::vector<PixelRect>& rects) {
        if (window_ && window_->isVisible()) window_->present(renderer_->bitmap(), rects);
    });
    // A write outside any transaction shows on the next turn of the loop.
    changedOutside_ = renderer_->changedOutsideTransaction.connect([this] {
        // Many writes in one turn post a single render; the weak flag makes a render posted before
        // the stage's destruction do nothing.
        if (isRenderPosted_) return;
        isRenderPosted_ = true;
        mainLoop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.lock()) return;
            isRenderPosted_ = false;
            if (renderer_) renderer_->render();
        });
    });
}

void OverlayStage::layoutWorld() {
    {
        Transaction transaction;
        // The world sits at 0,0 with bounds starting at the frame origin, shifting desktop points
        // into this display's pixels. Shadows and bodies take bounds and position both at the
        // origin, passing desktop coordinates through unchanged to the sprites.
        for (const auto& layer : {world_, shadows_, bodies_}) {
            layer->setAnchorPoint({0, 0});
            layer->setBounds(frame_);
        }
        world_->setPosition({0, 0});
        shadows_->setPosition(frame_.origin);
        bodies_->setPosition(frame_.origin);
    }
    effects_.layout(frame_);
    gourd_.layout(frame_);
    tool_.layout(frame_);
    Transaction transaction;
    traffic_->setBounds(frame_);
    traffic_->setPosition(frame_.origin);
}

bool OverlayStage::mayShow(const InsectPose& pose) const {
    // A pose is kept while within its visual radius plus cullMargin of the frame, so a body partly
    // off the edge still draws.
    const double margin = pose.visualRadius + cullMargin;
    return frame_.insetBy(-margin, -margin).contains(pose.position);
}

void OverlayStage::render(std::span<const InsectPose> poses, SpriteSheetStore& sheets, MediaTime now,
                          SimulationTime simulationTime) {
    Transaction transaction;
    // Without translucency the shadows (at most 0.36 opaque) lie wholly outside what shows.
    shadows_->setHidden(!window_->showsTranslucency());
    // The set holds views into pose ids, valid only while poses lives.
    std::unordered_set<std::string_view> seen;
    seen.reserve(poses.size());
    for (const auto& pose : poses) {
        if (!mayShow(pose)) continue;
        const auto sheet = sheets.sheet(pose.species, SpriteSheetStore::sizeClass(pose), devicePixelRatio_);
        // A pose without a sheet gets no sprite, and any sprite it had is recycled below.
        if (!sheet) continue;
        seen.insert(pose.id);
        spriteFor(pose.id).apply(pose, sheet);
    }
    // Every sprite whose id was not seen this frame goes back to the pool.
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (seen.contains(it->first)) {
            ++it;
            continue;
        }
        recycle(std::move(it->second));
        it = sprites_.erase(it);
    }
    effects_.update(poses, now);
    gourd_.update(poses, simulationTime);
    tool_.update(poses, simulationTime);

    const bool wanted = !sprites_.empty() || effects_.isActive() || gourd_.hasVisibleContent() ||
                        tool_.hasVisibleContent() || hasTraffic();
    // After a clear while covered, the next visible frame renders and presents the whole bitmap.
    if (isClearedWhileCovered_ && window_->isVisible()) {
        isClearedWhileCovered_ = false;
        // The window shows nothing since it was covered: after this frame's repaint, all of it.
        if (renderer_) renderer_->render();
        presentAll();
    }
    // The window is shown or hidden only when wanted differs from its state.
    if (window_->isVisible() == wanted) return;
    if (wanted) {
        show();
    } else {
        window_->hide();
    }
}

bool OverlayStage::isCovered() const {
    // A freshly shown window is not called covered until coverGrace has passed, and a hidden one
    // never is.
    return window_->isVisible() && !window_->isUnobscured() && clock_() - shownAt_ > coverGrace;
}

void OverlayStage::show() {
    if (window_->isVisible()) return;
    window_->show();
    shownAt_ = clock_();
    isClearedWhileCovered_ = false;
    // Bring the picture up to date, then show all of it: the window kept nothing while hidden.
    if (renderer_ && !Transaction::isOpen()) renderer_->render();
    presentAll();
}

void OverlayStage::presentAll() {
    if (!renderer_ || !window_->isVisible()) return;
    const Bitmap& bitmap = renderer_->bitmap();
    const PixelRect whole{0, 0, bitmap.width(), bitmap.height()};
    window_->present(bitmap, std::span(&whole, 1));
}

void OverlayStage::repaintAll() {
    if (!renderer_) return;
    renderer_->renderAll();
    presentAll();
}

void OverlayStage::clearCovered() {
    // Clears once per covering; render resets the flag once the window shows again.
    if (isClearedWhileCovered_ || !window_->isVisible()) return;
    isClearedWhileCovered_ = true;
    window_->clear();
}

void OverlayStage::removeAll() {
    {
        Transaction transaction;
        for (auto& entry : sprites_) recycle(std::move(entry.second));
        sprites_.clear();
        effects_.removeAll();
        gourd_.removeAll();
        tool_.removeAll();
    }
    // Hides after the transaction has closed on the removals.
    window_->hide();
}

void OverlayStage::close() {
    removeAll();
    window_->close();
}

void OverlayStage::update(const DisplayScreen& screen, const Rect& frame) {
    // Nothing changed, so nothing is laid out or repainted.
    if (frame == frame_ && screen.devicePixelRatio == devicePixelRatio_ && screen.rootGeometry() == screen_.rootGeometry()) {
        return;
    }
    frame_ = frame;
    devicePixelRatio_ = screen.devicePixelRatio;
    // Only a change of device size or pixel ratio rebuilds the renderer; a move just lays out
    // again and repaints.
    const bool sizeChanged = screen.rootGeometry().width != screen_.rootGeometry().width ||
                             screen.rootGeometry().height != screen_.rootGeometry().height ||
                             screen.devicePixelRatio != screen_.devicePixelRatio;
    screen_ = screen;
    window_->setScreen(screen);
    layoutWorld();
    if (sizeChanged || !renderer_) makeRenderer(screen);
    if (renderer_) renderer_->render();
    presentAll();
}

const SpriteInsectLayer* OverlayStage::sprite(const std::string& id) const {
    const auto found = sprites_.find(id);
    return found == sprites_.end() ? nullptr : found->second.get();
}

SpriteInsectLayer& OverlayStage::spriteFor(const std::string& id) {
    if (const auto found = sprites_.find(id); found != sprites_.end()) return *found->second;
    std::unique_ptr<SpriteInsectLayer> layer;
    // Reuses a spare layer when there is one, so sprites are not allocated each time an insect
    // comes into view.
    if (!spare_.empty()) {
        layer = std::move(spare_.back());
        spare_.pop_back();
    } else {
        layer = std::make_unique<SpriteInsectLayer>();
    }
    // Both halves are attached anew, whether the layer is new or recycled.
    shadows_->addSublayer(layer->shadow());
    bodies_->addSublayer(layer->body());
    auto& placed = *layer;
    sprites_.emplace(id, std::move(layer));
    return placed;
}

void OverlayStage::recycle(std::unique_ptr<SpriteInsectLayer> layer) {
    layer->reset();
    // The pool holds at most spareLimit layers; any beyond that are destroyed.
    if (spare_.size() < spareLimit) spare_.push_back(std::move(layer));
}

} // namespace grubin
