#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"
#include "Geometry/Rect.hpp"
#include "Platform/Display/DisplayScreen.hpp"
#include "Platform/Display/MediaClock.hpp"
#include "Rendering/Effects/EffectClocks.hpp"
#include "Rendering/Effects/ExterminationEffects.hpp"
#include "Rendering/Effects/GourdEffects.hpp"
#include "Rendering/Effects/PestToolEffects.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"
#include "Overlay/OverlayWindow.hpp"
#include "Rendering/Sprites/SpriteInsectLayer.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

class SpriteSheetStore;

/// The overlay on one display: its window and the layer tree drawn into it, back to front the
/// effects' ground, the insects' shadows, their bodies, the effects' air, the gourd, the tool and
/// the garbage truck's `traffic`. Every layer below `world` is placed in global points, y up, the
/// coordinates of the poses. A frame repaints only what changed and shows just that.
///
/// Main thread only. The window is ordered out whenever the stage has nothing to show.
class OverlayStage {
public:
    /// Detached sprite layers kept for reuse.
    static constexpr std::size_t spareLimit = 24;
    /// Points beyond a pose's visual radius within which a pose off the display is still drawn.
    static constexpr double cullMargin = 40;
    /// Seconds after the window was ordered front during which it never counts as covered.
    static constexpr TimeInterval coverGrace = 0.5;

    /// `frame` is the screen's rectangle in global points; the clock and the loop must outlive
    /// the stage.
    OverlayStage(std::int64_t displayID, const DisplayScreen& screen, const Rect& frame,
                 std::unique_ptr<OverlayWindow> window, MediaClock clock, MainLoop& mainLoop);
    ~OverlayStage();
    OverlayStage(const OverlayStage&) = delete;
    OverlayStage& operator=(const OverlayStage&) = delete;

    std::int64_t displayID() const { return displayID_; }
    OverlayWindow& window() { return *window_; }
    const OverlayWindow& window() const { return *window_; }
    const Rect& frame() const { return frame_; }
    double devicePixelRatio() const { return devicePixelRatio_; }
    ExterminationEffects& effects() { return effects_; }
    const ExterminationEffects& effects() const { return effects_; }
    GourdEffects& gourd() { return gourd_; }
    const GourdEffects& gourd() const { return gourd_; }
    PestToolEffects& tool() { return tool_; }
    const PestToolEffects& tool() const { return tool_; }
    /// Hosts the garbage truck's layers.
    const std::shared_ptr<Layer>& traffic() const { return traffic_; }
    const std::shared_ptr<Layer>& world() const { return world_; }
    /// Media time of the last order-front; minus infinity before the first.
    TimeInterval shownAt() const { return shownAt_; }
    /// The stage's picture of its display, device pixels; none when it could not be made.
    const Bitmap* picture() const { return renderer_ ? &renderer_->bitmap() : nullptr; }

    /// Whether the pose lies within the display grown by its visual radius plus `cullMargin`.
    bool mayShow(const InsectPose& pose) const;
    /// One frame: draws the poses it may show whose sheets are ready, updates its effects with
    /// all poses, and orders the window front or out by whether anything is left to show.
    void render(std::span<const InsectPose> poses, SpriteSheetStore& sheets, MediaTime now,
                SimulationTime simulationTime);
    bool hasTraffic() const { return !traffic_->sublayers().empty(); }
    /// The window is visible, cannot be seen, and was ordered front more than `coverGrace` ago.
    bool isCovered() const;
    /// Orders a hidden window front and notes when; a visible one is left alone.
    void show();
    /// While covered: shows nothing, once, so the last frame does not stay frozen over the
    /// program that covers the display. The next render shows the whole picture again.
    void clearCovered();
    /// Gives every sprite back to the pool, ends every effect and orders the window out.
    void removeAll();
    /// `removeAll()`, then closes the window.
    void close();
    /// Follows a change of the display's frame or scale; the same frame and scale change nothing.
    void update(const DisplayScreen& screen, const Rect& frame);

    /// Repaints and shows the whole picture, as a stage without damage tracking would each frame.
    void repaintAll();

    // What tests and measurements read.
    std::size_t spriteCount() const { return sprites_.size(); }
    std::size_t spareCount() const { return spare_.size(); }
    const SpriteInsectLayer* sprite(const std::string& id) const;

private:
    SpriteInsectLayer& spriteFor(const std::string& id);
    void recycle(std::unique_ptr<SpriteInsectLayer> layer);
    void layoutWorld();
    void makeRenderer(const DisplayScreen& screen);
    void presentAll();

    const std::int64_t displayID_;
    MediaClock clock_;
    MainLoop& mainLoop_;
    Rect frame_;
    double devicePixelRatio_;
    DisplayScreen screen_;

    std::shared_ptr<Layer> world_ = std::make_shared<Layer>();
    std::shared_ptr<Layer> shadows_ = std::make_shared<Layer>();
    std::shared_ptr<Layer> bodies_ = std::make_shared<Layer>();
    ExterminationEffects effects_;
    GourdEffects gourd_;
    PestToolEffects tool_;
    std::shared_ptr<Layer> traffic_ = std::make_shared<Layer>();
    std::unordered_map<std::string, std::unique_ptr<SpriteInsectLayer>> sprites_;
    std::vector<std::unique_ptr<SpriteInsectLayer>> spare_;
    TimeInterval shownAt_;
    bool isClearedWhileCovered_ = false;

    /// Declared before the window, so the window, which may read the picture, goes first.
    std::unique_ptr<LayerRenderer> renderer_;
    Connection repainted_;
    Connection changedOutside_;
    bool isRenderPosted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<OverlayWindow> window_;
};

} // namespace grubin
