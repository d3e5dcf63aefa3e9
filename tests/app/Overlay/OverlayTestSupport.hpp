/*
 * Holds fakes for overlay tests. FakeOverlayWindow writes every OverlayWindow call into a
 * FakeWindowState shared with the test, so the test can read it after the stage has taken
 * ownership of the window. FakeWindows hands out a factory that makes such windows and lists them
 * by screen name in making order. blankSheet builds a tiny two-clip sprite sheet for any store
 * key, so sheets are ready without real drawing.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Overlay/OverlayWindow.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Sprites/SpriteAtlas.hpp"
#include "Rendering/Sprites/SpriteSheet.hpp"
#include "Rendering/Sprites/SpriteSheetStore.hpp"

namespace grubin::testing {

/// What a test sees of an overlay window: its state, and what it was asked to show.
struct FakeWindowState {
    bool visible = false;
    // Starts unobscured and translucent, so a test sets these only to see the other case.
    bool unobscured = true;
    bool closed = false;
    int shows = 0;
    int hides = 0;
    int clears = 0;
    int configures = 0;
    bool showsOverFullScreenApps = false;
    bool hiddenFromCapture = false;
    DisplayScreen screen;
    // One entry per present call made while visible with some damage, holding that call's
    // rectangles in order.
    std::vector<std::vector<PixelRect>> presented;
    // Points at the bitmap last passed to present, which the state does not own; forgetPicture
    // sets it back to null.
    const Bitmap* picture = nullptr;
    bool translucent = true;
};

class FakeOverlayWindow final : public OverlayWindow {
public:
    explicit FakeOverlayWindow(std::shared_ptr<FakeWindowState> state) : state_(std::move(state)) {}

    bool isVisible() const override { return state_->visible; }
    void show() override {
        ++state_->shows;
        state_->visible = true;
    }
    void hide() override {
        ++state_->hides;
        state_->visible = false;
    }
    bool isUnobscured() const override { return state_->unobscured; }
    void present(const Bitmap& picture, std::span<const PixelRect> damage) override {
        state_->picture = &picture;
        // The picture is always recorded, but damage only while the window is visible and the
        // damage is not empty, so presented lists only what would reach the screen.
        if (state_->visible && !damage.empty()) state_->presented.emplace_back(damage.begin(), damage.end());
    }
    void forgetPicture() override { state_->picture = nullptr; }
    void clear() override { ++state_->clears; }
    void setScreen(const DisplayScreen& screen) override { state_->screen = screen; }
    void configure(bool showsOverFullScreenApps, bool hiddenFromCapture) override {
        ++state_->configures;
        state_->showsOverFullScreenApps = showsOverFullScreenApps;
        state_->hiddenFromCapture = hiddenFromCapture;
    }
    // Always false, so code under test takes its path for windows that cannot be hidden from
    // capture.
    bool supportsCaptureExclusion() const override { return false; }
    bool showsTranslucency() const override { return state_->translucent; }
    void close() override {
        state_->closed = true;
        // Closing also hides, so visible is false after close.
        state_->visible = false;
    }

private:
    std::shared_ptr<FakeWindowState> state_;
};

/// Windows made by a factory, by the name of their screen, in order of making.
struct FakeWindows {
    // Every window made, paired with its screen's name, in the order the factory made them;
    // several may share a name.
    std::vector<std::pair<std::string, std::shared_ptr<FakeWindowState>>> made;

    OverlayWindowFactory factory() {
        // The factory captures this, so the FakeWindows must outlive every call of it.
        return [this](const DisplayScreen& screen) {
            auto state = std::make_shared<FakeWindowState>();
            state->screen = screen;
            made.emplace_back(screen.name, state);
            return std::make_unique<FakeOverlayWindow>(state);
        };
    }
    std::shared_ptr<FakeWindowState> last(const std::string& name) const {
        // Searches from the back, so it returns the newest window made for that name, or null when
        // none was.
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if (it->first == name) return it->second;
        }
        return nullptr;
    }
    bool anyVisible() const {
        for (const auto& [name, state] : made) {
            if (state->visible) return true;
        }
        return false;
    }
};

/// A small sheet of 8 x 6 point frames, quick to make, for any key: blank, or filled with one
/// colour where a test looks at what is shown.
inline std::shared_ptr<SpriteSheet> blankSheet(const SpriteSheetStore::Key& key, std::optional<Color> fill = {}) {
    // Each call makes a fresh 8 × 6 bitmap; without a fill colour the bitmap is left as
    // Bitmap::make returns it.
    const auto frame = [&] {
        auto bitmap = Bitmap::make(8, 6);
        if (fill) {
            Context context(*bitmap);
            context.setFillColor(*fill);
            context.fillRect(Rect(0, 0, 8, 6));
        }
        return std::move(*bitmap).share();
    };
    // Two frame lists: stand gets six frames and fly gets four, packed together into one atlas.
    std::vector<SpriteFrameList> lists{{{SpriteClip::stand, {}}, {}}, {{SpriteClip::fly, {}}, {}}};
    for (int i = 0; i < 6; ++i) lists[0].images.push_back(frame());
    for (int i = 0; i < 4; ++i) lists[1].images.push_back(frame());
    // A 4 × 4 shadow, placed by its rect so that it is centred on the body's anchor.
    auto shadow = std::move(*Bitmap::make(4, 4)).share();
    // The frame size is 8 × 6 with the anchor at (4, 3), its middle, and the body length comes
    // from the key's species and size.
    return std::make_shared<SpriteSheet>(key.species, SpriteSheetStore::sheetBodyLength(key.species, key.size),
                                         key.scale, Size{8, 6}, Point{4, 3},
                                         SpriteClipSet{SpriteClip::stand, SpriteClip::fly},
                                         SpriteSheet::Shadow{shadow, Rect(-2, -2, 4, 4), {0.5, 0.5}},
                                         SpriteAtlas::pack(lists));
}

} // namespace grubin::testing
