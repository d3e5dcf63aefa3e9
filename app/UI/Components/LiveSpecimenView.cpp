/*
 * Hosts a live specimen: a layer stage that a LayerRenderer draws into a bitmap, which paintEvent
 * copies to the widget. rebuild discards the rig, sprite and renderer, fits the species to the
 * widget, then shows a published sprite sheet or builds an InsectRig on the stage. tick advances
 * the motion, poses whichever is shown, switches to a sheet as soon as one appears, and renders.
 * The renderer's repainted signal turns changed pixel rectangles into widget updates. A 67 ms
 * timer drives tick unless followClock hands over to a shared clock; show and hide events start
 * and stop that timer.
 */
#include "UI/Components/LiveSpecimenView.hpp"

#include <QEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QWindow>

#include <cmath>

#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesignCatalog.hpp"
#include "Rendering/Sprites/SpriteSheetStore.hpp"
#include "UI/Components/SpecimenFrameClock.hpp"

namespace grubin {

namespace {

/// Narrower views get no rig.
constexpr double smallestWidth = 4;
/// The rig's parts are painted this much finer than the fitted length needs.
constexpr double artworkOversampling = 1.25;
/// A random start in the routine puts several specimens out of step.
constexpr double clockSpread = 100;

} // namespace

LiveSpecimenView::LiveSpecimenView(InsectSpecies species, QWidget* parent)
    : QWidget(parent),
      species_(species),
      stage_(std::make_shared<Layer>()),
      motion_(QRandomGenerator::global()->bounded(clockSpread)) {
    stage_->setMasksToBounds(true);
    // 67 ms is about 1/15 s, the fixed step by which LiveSpecimenMotion moves its clock each
    // frame.
    timer_.setInterval(std::chrono::milliseconds(67));
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &LiveSpecimenView::tick);
}

LiveSpecimenView::~LiveSpecimenView() = default;

void LiveSpecimenView::setSpecies(InsectSpecies species) {
    if (species == species_) return;
    species_ = species;
    rebuild();
}

Rect LiveSpecimenView::stageBounds() const { return Rect(0, 0, width(), height()); }

double LiveSpecimenView::pixelRatio() const {
    const QWidget* top = window();
    // With no native window yet 2 is used; showEvent rebuilds once the real ratio differs from the
    // renderer's scale.
    if (!top->windowHandle()) return 2;
    const double ratio = devicePixelRatioF();
    return std::isfinite(ratio) && ratio > 0 ? ratio : 2;
}

void LiveSpecimenView::showSheets(std::shared_ptr<SpriteSheetStore> sheets) { sheets_ = std::move(sheets); }

void LiveSpecimenView::rebuild() {
    // Everything tied to the old size or species is released first; a view 4 points wide or less
    // stops with no renderer, so tick and paintEvent then draw nothing.
    dropRig();
    sprite_.reset();
    shownSheet_.reset();
    renderer_.reset();
    const Rect bounds = stageBounds();
    stage_->setBounds(bounds);
    if (bounds.width() <= smallestWidth) return;

    const double scale = pixelRatio();
    // The renderer has to exist before sheetToShow, which picks a sheet by the renderer's scale.
    remakeRenderer(scale);
    const double fitted = specimenFitting(species_, bounds).bodyLength;
    motion_.jumpTo(fitted, sizeClass_);
    if (const auto sheet = sheetToShow()) {
        shownSheet_ = sheet;
        showSprite();
    } else {
        // The artwork's pixels per unit grow with the device ratio and the fitted length and are
        // snapped to a cache bucket; scale 2 and fitted length 120 ask for 2 × 120 / 100 × 1.25 =
        // 3 before snapping.
        const double pixelsPerUnit = ArtworkCache::bucket(scale * fitted / 100 * artworkOversampling);
        rig_ = std::make_unique<InsectRig>(InsectDesignCatalog::shared().design(species_), pixelsPerUnit,
                                           ArtworkCache::shared());
        // The shadow is added first so the body sits above it.
        stage_->addSublayer(rig_->shadow());
        stage_->addSublayer(rig_->root());
    }
    // One immediate tick poses and renders the new picture without waiting for the timer.
    tick();
}

void LiveSpecimenView::dropRig() {
    if (!rig_) return;
    rig_->root()->removeFromSuperlayer();
    rig_->shadow()->removeFromSuperlayer();
    rig_.reset();
}

void LiveSpecimenView::showSprite() {
    dropRig();
    // Layers already on the stage are not added a second time.
    if (sprite_.body()->superlayer() == stage_.get()) return;
    stage_->addSublayer(sprite_.shadow());
    stage_->addSublayer(sprite_.body());
}

std::shared_ptr<SpriteSheet> LiveSpecimenView::sheetToShow() const {
    if (!sheets_ || !renderer_) return nullptr;
    // A newly published sheet wins; otherwise the sheet already shown keeps the picture while a
    // sheet for a new size is missing.
    if (auto published = sheets_->sheet(species_, sizeClass_, renderer_->scale())) return published;
    return shownSheet_;
}

void LiveSpecimenView::remakeRenderer(double scale) {
    // A layer is the root of one renderer at a time.
    repainted_.reset();
    renderer_.reset();
    const Rect bounds = stage_->bounds();
    const auto width = Bitmap::wholeSide(bounds.width() * scale);
    const auto height = Bitmap::wholeSide(bounds.height() * scale);
    // When either side gives no whole pixel count, no renderer is made and paintEvent draws
    // nothing.
    if (!width || !height) return;
    renderer_ = LayerRenderer::make(*width, *height, scale, stage_);
    if (!renderer_) return;
    // Only what the renderer repainted is painted again, however the repaint came about.
    repainted_ = renderer_->repainted.connect([this, scale](const std::vector<PixelRect>& rects) {
        for (const PixelRect& rect : rects) {
            // Device-pixel rectangles are widened out to whole points, with near edges floored and
            // far edges ceiled; pixels 3–7 at scale 2 update points 1–4.
            const int left = static_cast<int>(std::floor(rect.left / scale));
            const int top = static_cast<int>(std::floor(rect.top / scale));
            update(left, top, static_cast<int>(std::ceil(rect.right() / scale)) - left,
                   static_cast<int>(std::ceil(rect.bottom() / scale)) - top);
        }
    });
}

void LiveSpecimenView::tick() {
    // Nothing to pose until rebuild has made a rig or found a sheet.
    if (!rig_ && !shownSheet_) return;
    const Rect bounds = stageBounds();
    const auto fitting = specimenFitting(species_, bounds);
    const InsectPose pose = motion_.advance(species_, sizeClass_, bounds, fitting.bodyLength, fitting.center);
    // A sheet that has appeared since the last frame replaces the rig here, mid-animation.
    if (auto sheet = sheetToShow()) {
        shownSheet_ = std::move(sheet);
        showSprite();
        sprite_.apply(pose, shownSheet_);
    } else if (rig_) {
        rig_->apply(pose);
    }
    // Rendering runs on every frame; repaints reach the widget only through the repainted signal.
    if (renderer_) renderer_->render();
}

bool LiveSpecimenView::isAnimating() const {
    // Once the followed clock is destroyed the QPointer is null, and the view reads as not
    // animating.
    if (followsClock_) return clock_ && clock_->isRunning();
    return timer_.isActive();
}

void LiveSpecimenView::followClock(SpecimenFrameClock* clock) {
    followsClock_ = true;
    clock_ = clock;
    timer_.stop();
}

void LiveSpecimenView::updateAnimationState() {
    // Following a clock, the view's own timer stays stopped.
    if (followsClock_) return;
    const bool visible = shown_ && !window()->isMinimized();
    if (visible && !timer_.isActive()) timer_.start();
    if (!visible) timer_.stop();
}

void LiveSpecimenView::paintEvent(QPaintEvent*) {
    if (!renderer_) return;
    const Bitmap& bitmap = renderer_->bitmap();
    // Qt only reads the renderer's pixels while painting.
    QImage image(bitmap.data(), bitmap.width(), bitmap.height(), bitmap.stride(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(renderer_->scale());
    QPainter painter(this);
    // Being disabled only dims the picture; the animation keeps running.
    painter.setOpacity(isEnabled() ? 1.0 : disabledOpacity);
    painter.drawImage(QPointF(0, 0), image);
}

void LiveSpecimenView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The rig and the sheets are sized for the fitted length; a new size only needs a new picture.
    if (!rig_ && !shownSheet_) {
        rebuild();
        return;
    }
    // Otherwise only the stage and the renderer follow the new size, keeping the old scale when a
    // renderer exists, and the current pose is drawn again.
    stage_->setBounds(stageBounds());
    remakeRenderer(renderer_ ? renderer_->scale() : pixelRatio());
    tick();
}

void LiveSpecimenView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shown_ = true;
    // In a window now, or in a denser one: a rig for its pixels.
    if (!renderer_ || renderer_->scale() != pixelRatio()) rebuild();
    updateAnimationState();
}

void LiveSpecimenView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    shown_ = false;
    updateAnimationState();
}

void LiveSpecimenView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Enabling or disabling changes only the opacity used in paintEvent, so a repaint is enough.
    if (event->type() == QEvent::EnabledChange) update();
}

} // namespace grubin
