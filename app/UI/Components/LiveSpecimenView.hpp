#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "Foundation/Signal.hpp"
#include "Models/InsectSpecies.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"
#include "Rendering/Rig/InsectRig.hpp"
#include "Rendering/Sprites/SpriteInsectLayer.hpp"
#include "UI/Components/LiveSpecimenMotion.hpp"

namespace grubin {

class SpecimenFrameClock;
class SpriteSheetStore;

/// An animated specimen fitted into the widget and moved 15 times a second by the species' idle
/// routine, shown at the chosen size's share of the fitted length (changes of size ease in) and
/// dimmed to 0.45 while the widget is disabled, which does not stop it. It animates only while
/// shown and its window is not minimised (X11 cannot tell a window that is covered); paused, it
/// keeps its last pose. A view that follows a shared clock runs no timer of its own and animates
/// whenever that clock runs.
///
/// Given sprite sheets, it shows each pose from the atlas cell that best matches it, as the
/// overlay does, and repaints only when the cell or its placement changes; until its species'
/// sheet is published, and without sheets, it poses a rig and repaints it every frame.
/// Main thread only.
class LiveSpecimenView : public QWidget {
    Q_OBJECT

public:
    static constexpr double disabledOpacity = 0.45;

    explicit LiveSpecimenView(InsectSpecies species, QWidget* parent = nullptr);
    ~LiveSpecimenView() override;

    InsectSpecies species() const { return species_; }
    /// A different species is fitted and shown again at once.
    void setSpecies(InsectSpecies species);
    InsectSize sizeClass() const { return sizeClass_; }
    void setSizeClass(InsectSize size) { sizeClass_ = size; }

    bool hasRig() const { return rig_ != nullptr; }
    /// Takes its poses' pictures from `sheets` once they are published there.
    void showSheets(std::shared_ptr<SpriteSheetStore> sheets);
    /// Whether the picture comes from a sprite sheet.
    bool showsSheet() const { return shownSheet_ != nullptr; }
    bool isAnimating() const;
    /// Takes frames from `clock` from now on; its own timer stops for good.
    void followClock(SpecimenFrameClock* clock);
    const LiveSpecimenMotion& motion() const { return motion_; }
    /// The picture as last posed (device pixels, y-up scene); null before the first rig.
    const Bitmap* frame() const { return renderer_ ? &renderer_->bitmap() : nullptr; }

    /// One frame: advances the routine and shows its pose. The timer calls it.
    void tick();

    QSize sizeHint() const override { return {150, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void remakeRenderer(double scale);
    /// The published sheet of the species and size, else the one already shown (a new size's
    /// sheet may still be on its way); none before the first.
    std::shared_ptr<SpriteSheet> sheetToShow() const;
    /// Puts the sprite layers on the stage in place of the rig.
    void showSprite();
    void dropRig();
    void updateAnimationState();
    /// Device pixels per point: the window's, or 2 while the widget is in no window.
    double pixelRatio() const;
    Rect stageBounds() const;

    InsectSpecies species_;
    InsectSize sizeClass_ = InsectSize::medium;
    std::shared_ptr<Layer> stage_;
    std::unique_ptr<InsectRig> rig_;
    SpriteInsectLayer sprite_;
    std::shared_ptr<SpriteSheetStore> sheets_;
    std::shared_ptr<SpriteSheet> shownSheet_;
    std::unique_ptr<LayerRenderer> renderer_;
    Connection repainted_;
    QTimer timer_;
    LiveSpecimenMotion motion_;
    bool shown_ = false;
    bool followsClock_ = false;
    QPointer<SpecimenFrameClock> clock_;
};

} // namespace grubin
