#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

#include "Models/InsectSpecies.hpp"
#include "UI/Components/PageView.hpp"
#include "UI/Sections/GuestCardState.hpp"
#include "UI/Theme/Animation.hpp"

class QGraphicsOpacityEffect;
class QGridLayout;
class QLabel;

namespace grubin {

class AppModel;
class CapacityBoard;
class CounterStepper;
class EngravedLabel;
class GelButton;
class LiveSpecimenView;
class MetalSegmented;
class MainLoop;
class SkeuoSwitch;
class SpecimenFrameClock;
class SpriteSheetStore;

/// A live specimen under glass: a lit paper ground, the animated insect, a glare and a brass rim,
/// 110 points square. A barred species shows faded.
class SpecimenBox : public QWidget {
    Q_OBJECT

public:
    static constexpr double side = 110;
    static constexpr double cornerRadius = 5;
    /// Room round the box for its shadow, which falls downward; at the sides the card's padding
    /// holds its faint blur.
    static constexpr int marginSide = 0;
    static constexpr int marginTop = 2;
    static constexpr int marginBottom = 5;

    SpecimenBox(InsectSpecies species, InsectSize size, bool isEnabled, QWidget* parent = nullptr);

    /// A store of sprite sheets drawn at the lengths the specimens show in a box, for the boxes
    /// to share. `mainLoop` must outlive it.
    static std::shared_ptr<SpriteSheetStore> makeSheetStore(MainLoop& mainLoop);

    void setSpecimen(InsectSpecies species, InsectSize size, bool isEnabled);
    LiveSpecimenView& specimen() const { return *specimen_; }
    QRectF boxFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Glass;
    QImage drawnGround(double scale) const;

    LiveSpecimenView* specimen_;
    QImage ground_;
};

/// One species on the guests page: its live specimen and try-out button, its names and habit, the
/// switch that admits it, its size and its count. Every control shows the guest list as last read
/// and writes back through the model.
class GuestCard : public QWidget {
    Q_OBJECT

public:
    /// The model outlives the view.
    GuestCard(AppModel& model, InsectSpecies species, AnimationDriver& animations, SpecimenFrameClock& clock,
              std::shared_ptr<SpriteSheetStore> sheets, QWidget* parent = nullptr);

    InsectSpecies species() const { return species_; }
    /// Reads the guest list and the preview once and shows them.
    void refresh();
    const GuestCardState& state() const { return state_; }

    SkeuoSwitch& admission() const { return *admission_; }
    MetalSegmented& sizeSelector() const { return *sizeSelector_; }
    CounterStepper& stepper() const { return *stepper_; }
    GelButton& tryOutButton() const { return *tryOut_; }
    SpecimenBox& specimenBox() const { return *specimenBox_; }
    /// The size selector and the stepper, dimmed together.
    QWidget& controlsRow() const { return *controls_; }
    double controlsOpacity() const;

private:
    AppModel& model_;
    InsectSpecies species_;
    GuestCardState state_;
    SpecimenBox* specimenBox_;
    GelButton* tryOut_;
    SkeuoSwitch* admission_;
    QWidget* controls_;
    QGraphicsOpacityEffect* controlsFade_;
    MetalSegmented* sizeSelector_;
    CounterStepper* stepper_;
};

/// The guests page: the capacity board on a lit brass plate over one card per species, in as many
/// columns as fit. Its live specimens share one frame clock and the store of sprite sheets drawn
/// at the specimen box's size, which keeps only each species' chosen size.
class GuestGallery : public PageView {
    Q_OBJECT

public:
    /// The model outlives the view. `sheets` comes from `SpecimenBox::makeSheetStore` and may
    /// outlive the page, so that leaving it never waits for a sheet being drawn.
    GuestGallery(AppModel& model, std::shared_ptr<SpriteSheetStore> sheets, AnimationDriver& animations,
                 GuestGridColumns columns = {}, QWidget* parent = nullptr);
    ~GuestGallery() override;

    void refresh() override;
    CapacityBoard& capacityBoard() const { return *board_; }
    const std::vector<GuestCard*>& cards() const { return cards_; }
    GuestCard& card(InsectSpecies species) const;
    int columnCount() const { return columnCount_; }
    SpecimenFrameClock& frameClock() const { return *clock_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeCards(int columns);

    AppModel& model_;
    GuestGridColumns columns_;
    SpecimenFrameClock* clock_;
    std::shared_ptr<SpriteSheetStore> sheets_;
    CapacityBoard* board_;
    QGridLayout* grid_;
    std::vector<GuestCard*> cards_;
    int columnCount_ = 0;
};

} // namespace grubin
