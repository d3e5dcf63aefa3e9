#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "Models/InsectSpecies.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"
#include "Rendering/Rig/InsectRig.hpp"
#include "UI/Components/LiveSpecimenMotion.hpp"

namespace grubin {

class SpecimenFrameClock;

/// An animated specimen: a rig fitted into the widget and posed 15 times a second by the
/// species' idle routine, shown at the chosen size's share of the fitted length (changes of size
/// ease in) and dimmed to 0.45 while the widget is disabled, which does not stop it. It animates
/// only while shown and its window is not minimised (X11 cannot tell a window that is covered);
/// paused, it keeps its last pose. A view that follows a shared clock runs no timer of its own
/// and animates whenever that clock runs. Main thread only.
class LiveSpecimenView : public QWidget {
    Q_OBJECT

public:
    static constexpr double disabledOpacity = 0.45;

    explicit LiveSpecimenView(InsectSpecies species, QWidget* parent = nullptr);
    ~LiveSpecimenView() override;

    InsectSpecies species() const { return species_; }
    /// A different species builds a new rig at once.
    void setSpecies(InsectSpecies species);
    InsectSize sizeClass() const { return sizeClass_; }
    void setSizeClass(InsectSize size) { sizeClass_ = size; }

    bool hasRig() const { return rig_ != nullptr; }
    bool isAnimating() const;
    /// Takes frames from `clock` from now on; its own timer stops for good.
    void followClock(SpecimenFrameClock* clock);
    const LiveSpecimenMotion& motion() const { return motion_; }
    /// The picture as last posed (device pixels, y-up scene); null before the first rig.
    const Bitmap* frame() const { return renderer_ ? &renderer_->bitmap() : nullptr; }

    /// One frame: advances the routine and poses and draws the rig. The timer calls it.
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
    void updateAnimationState();
    /// Device pixels per point: the window's, or 2 while the widget is in no window.
    double pixelRatio() const;
    Rect stageBounds() const;

    InsectSpecies species_;
    InsectSize sizeClass_ = InsectSize::medium;
    std::shared_ptr<Layer> stage_;
    std::unique_ptr<InsectRig> rig_;
    std::unique_ptr<LayerRenderer> renderer_;
    QTimer timer_;
    LiveSpecimenMotion motion_;
    bool shown_ = false;
    bool followsClock_ = false;
    QPointer<SpecimenFrameClock> clock_;
};

} // namespace grubin
