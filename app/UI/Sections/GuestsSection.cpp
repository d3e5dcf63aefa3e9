/*
 * Builds the guests page: a capacity board on a brass plate over a grid with one card per species,
 * each card holding a live specimen under glass and the controls that admit, size and count that
 * species. Each control's handler writes the change through the model and then calls refresh, so
 * the card shows the guest list as stored rather than as clicked. The gallery's refresh refreshes
 * every card, updates the booked total and tells the shared sprite-sheet store which species and
 * sizes are still shown. On resize the gallery recounts its columns from the width and the first
 * card's minimum width, and lays out the grid again only when that count changes.
 */
#include "UI/Sections/GuestsSection.hpp"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "Infestation/GuestTicket.hpp"
#include "Model/AppModel.hpp"
#include "Rendering/Sprites/SpriteSheetStore.hpp"
#include "Foundation/RawValue.hpp"
#include "Support/Localization/L10n.hpp"
#include "UI/Components/BrassPlate.hpp"
#include "UI/Components/Card.hpp"
#include "UI/Components/CounterStepper.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/LiveSpecimenMotion.hpp"
#include "UI/Components/LiveSpecimenView.hpp"
#include "UI/Components/MetalSegmented.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/Components/SpecimenFrameClock.hpp"
#include "UI/Components/CapacityBoard.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Texture.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

// Looks the key up in the localized strings.
QString guestsText(std::string_view key) { return QString::fromStdString(L10n::tr(key)); }

constexpr double guestGalleryGap = 14;
constexpr double guestCardMinimumHeight = 110;
constexpr int guestTryOutWidth = 110;
constexpr double specimenGrainOpacity = 0.4;

RoundedBox specimenBoxShape(const QRectF& frame) { return {frame, SpecimenBox::cornerRadius}; }

// The try-out button is red while its species is being tried out and green otherwise.
GelButtonStyle guestTryOutStyle(bool isTryingOut) {
    GelButtonStyle style;
    style.tint = isTryingOut ? GelButtonStyle::Tint::red : GelButtonStyle::Tint::green;
    style.compact = true;
    return style;
}

// Titles follow the order of allCases, so segment index i stands for the i-th size; the selector's
// handler maps the index back the same way.
QStringList guestSizeTitles() {
    QStringList titles;
    for (InsectSize size : allCases<InsectSize>()) titles << guestsText(std::string("size.") + std::string(rawValue(size)));
    return titles;
}

// The tooltip lists the full name of every size, in the same order as the segments.
QString guestSizeHelp() {
    QStringList names;
    for (InsectSize size : allCases<InsectSize>())
        names << guestsText(std::string("size.") + std::string(rawValue(size)) + ".full");
    return names.join(QStringLiteral(" / "));
}

} // namespace

/// The glare and the rim over the specimen; it lets the pointer through. Drawn once per pixel
/// density, since the specimen below repaints it fifteen times a second.
class SpecimenBox::Glass : public QWidget {
public:
    explicit Glass(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const double scale = painter.device()->devicePixelRatioF();
        // Redraws only when there is no cached image or when its pixel ratio or pixel size no
        // longer matches, for example after a resize or a move to a screen of another density.
        if (picture_.isNull() || picture_.devicePixelRatioF() != scale || picture_.size() != size() * scale)
            picture_ = drawn(scale);
        painter.drawImage(QPointF(0, 0), picture_);
    }

private:
    QImage drawn(double scale) const {
        // The image is sized in device pixels; setting its ratio lets the painter below work in
        // widget coordinates.
        QImage image(size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = rect();
        const QPainterPath shape = specimenBoxShape(frame).path();
        QLinearGradient glare(frame.topLeft(), frame.bottomRight());
        glare.setColorAt(0, white(0.35));
        // The glare fades over the first 40% of the diagonal and then cuts off at 41%, which
        // leaves a sharp edge to the glare.
        glare.setColorAt(0.4, white(0.05));
        glare.setColorAt(0.41, Qt::transparent);
        painter.fillPath(shape, glare);
        QLinearGradient rim(frame.topLeft(), frame.bottomLeft());
        rim.setColorAt(0, Palette::brassHighlight);
        rim.setColorAt(1, Palette::brassShadow);
        // A 3-wide rim shaded from the brass highlight at the top to the brass shadow at the
        // bottom.
        painter.strokePath(shape, QPen(QBrush(rim), 3));
        return image;
    }

    QImage picture_;
};

SpecimenBox::SpecimenBox(InsectSpecies species, InsectSize size, bool isEnabled, QWidget* parent) : QWidget(parent) {
    // Fixed size: the box side plus its shadow margins, so 110 wide and 110 + 2 + 5 = 117 high.
    setFixedSize(static_cast<int>(side) + 2 * marginSide, static_cast<int>(side) + marginTop + marginBottom);
    const QRect inner = boxFrame().toRect();
    specimen_ = new LiveSpecimenView(species, this);
    specimen_->setGeometry(inner);
    // The glass is created after the specimen and gets the same frame, so as the later sibling it
    // stacks above the specimen and the glare covers it.
    auto* glass = new Glass(this);
    glass->setGeometry(inner);
    // The constructor sets the first species, size and admission the same way later updates do.
    setSpecimen(species, size, isEnabled);
}

std::shared_ptr<SpriteSheetStore> SpecimenBox::makeSheetStore(MainLoop& mainLoop) {
    // Each sheet is drawn at the length specimenRestingLength gives for the box side, so a sheet
    // matches what the boxes show.
    return std::make_shared<SpriteSheetStore>(mainLoop, SpriteSheetStore::Builder{}, [](InsectSpecies species, InsectSize size) {
        return specimenRestingLength(species, size, side);
    });
}

QRectF SpecimenBox::boxFrame() const { return {double(marginSide), double(marginTop), side, side}; }

void SpecimenBox::setSpecimen(InsectSpecies species, InsectSize size, bool isEnabled) {
    specimen_->setSpecies(species);
    specimen_->setSizeClass(size);
    specimen_->setEnabled(isEnabled);
}

void SpecimenBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double scale = painter.device()->devicePixelRatioF();
    // The ground lies under a specimen that repaints fifteen times a second: draw it once.
    if (ground_.isNull() || ground_.devicePixelRatioF() != scale) ground_ = drawnGround(scale);
    painter.drawImage(QPointF(0, 0), ground_);
}

QImage SpecimenBox::drawnGround(double scale) const {
    QImage image(size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = boxFrame();
    const RoundedBox shape = specimenBoxShape(frame);
    // The shadow is drawn first so that the ground fill covers its inner part.
    drawDropShadow(painter, shape, {black(0.25), 2, QPointF(0, 1.5)});
    // Lit from the centre: the pale colour at the centre darkens outward to radius 90.
    QRadialGradient ground(frame.center(), 90, frame.center(), 5);
    ground.setColorAt(0, SrgbColor{0.97f, 0.95f, 0.88f});
    ground.setColorAt(1, SrgbColor{0.84f, 0.79f, 0.66f});
    const QPainterPath path = shape.path();
    painter.fillPath(path, ground);
    painter.setOpacity(specimenGrainOpacity);
    // Multiplying the paper texture in at 40% darkens the ground by its grain without replacing
    // its colour.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillPath(path, TextureFill{TextureKind::paper}.brush(frame.topLeft()));
    return image;
}

GuestCard::GuestCard(AppModel& model, InsectSpecies species, AnimationDriver& animations, SpecimenFrameClock& clock,
                     std::shared_ptr<SpriteSheetStore> sheets, QWidget* parent)
    : QWidget(parent), model_(model), species_(species) {
    // The card is named by the species' raw value.
    setObjectName(QString::fromUtf8(rawValue(species).data(), static_cast<int>(rawValue(species).size())));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card;
    outer->addWidget(card);
    auto* body = new QWidget;
    body->setMinimumHeight(static_cast<int>(guestCardMinimumHeight));
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(10);
    card->setContent(body);

    auto* left = new QVBoxLayout;
    left->setSpacing(7);
    // Starts at medium and barred; the refresh at the end of the constructor sets the stored size
    // and admission.
    specimenBox_ = new SpecimenBox(species, InsectSize::medium, false);
    // The clock passed in is shared by every card in the gallery and drives this specimen's
    // frames.
    clock.drive(specimenBox_->specimen());
    specimenBox_->specimen().showSheets(std::move(sheets));
    left->addWidget(specimenBox_, 0, Qt::AlignHCenter);
    tryOut_ = new GelButton(animations, guestsText("guests.tryOut"), guestTryOutStyle(false));
    tryOut_->setFixedWidth(guestTryOutWidth);
    tryOut_->setToolTip(guestsText("guests.tryOut.help"));
    // Toggles the preview in the model, then refreshes so the button's text and tint follow the
    // new preview state.
    connect(tryOut_, &QAbstractButton::clicked, this, [this] {
        model_.toggleSpeciesPreview(species_);
        refresh();
    });
    left->addWidget(tryOut_, 0, Qt::AlignHCenter);
    left->addStretch(1);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    auto* header = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    const std::string key = "species." + std::string(rawValue(species));
    // Long names wrap rather than widen the card.
    auto* name = new EngravedLabel(keepKatakanaWordsWhole(guestsText(key)), Typeface::title(18), Palette::ink, engraved(false));
    name->setWordWrap(true);
    names->addWidget(name);
    const std::string_view latin = scientificName(species);
    auto* latinName = new EngravedLabel(QString::fromUtf8(latin.data(), static_cast<int>(latin.size())),
                                        Typeface::latin(11.5), Palette::inkSecondary);
    latinName->setWordWrap(true);
    names->addWidget(latinName);
    header->addLayout(names, 1);
    header->addSpacing(4);
    admission_ = new SkeuoSwitch(animations, false);
    // The switch only requests a flip. The model stores the value, and refresh then sets the
    // switch to whatever was stored.
    connect(admission_, &SkeuoSwitch::flipRequested, this, [this](bool isOn) {
        model_.enabledBinding(species_).set(isOn);
        refresh();
    });
    header->addWidget(admission_, 0, Qt::AlignTop);
    right->addLayout(header);

    auto* habit = new EngravedLabel(guestsText(key + ".habit"), Typeface::label(11), Palette::inkSecondary);
    habit->setWordWrap(true);
    habit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    habit->setMinimumHeight(44);
    right->addWidget(habit);
    right->addStretch(1);

    controls_ = new QWidget;
    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Starts on medium; refresh selects the stored size.
    sizeSelector_ = new MetalSegmented(animations, guestSizeTitles(), static_cast<int>(caseIndex(InsectSize::medium)), true);
    sizeSelector_->setToolTip(guestSizeHelp());
    connect(sizeSelector_, &MetalSegmented::selected, this, [this](int index) {
        const auto& sizes = allCases<InsectSize>();
        // An index outside the list of sizes is ignored.
        if (index < 0 || static_cast<std::size_t>(index) >= sizes.size()) return;
        model_.setSize(sizes[static_cast<std::size_t>(index)], species_);
        refresh();
    });
    row->addWidget(sizeSelector_);
    // The controls' frames hold shadow room, which keeps them apart when the card is narrowest.
    row->addStretch(1);
    // Starts at 1 with both directions off until refresh reads the list's limits.
    stepper_ = new CounterStepper(animations, 1, false, false);
    connect(stepper_, &CounterStepper::changeRequested, this, [this](qint64 proposed) {
        // The proposed count goes to the model, and refresh then shows the count the model kept
        // and the limits it now has.
        model_.setCount(proposed, species_);
        refresh();
    });
    row->addWidget(stepper_);
    // The effect is parented to the controls row, so it dims the selector and the stepper
    // together.
    controlsFade_ = new QGraphicsOpacityEffect(controls_);
    controls_->setGraphicsEffect(controlsFade_);
    right->addWidget(controls_);
    columns->addLayout(right, 1);

    refresh();
}

// Reports 1 while the effect is off, which refresh does whenever the row is at full opacity.
double GuestCard::controlsOpacity() const { return controlsFade_->isEnabled() ? controlsFade_->opacity() : 1.0; }

void GuestCard::refresh() {
    // A single reading of the settings and the preview per refresh, so all the controls agree with
    // each other.
    state_ = guestCardState(model_.settings().guests, species_, model_.infestation().previewedSpecies());
    // A barred species shows faded.
    specimenBox_->setSpecimen(species_, state_.size, state_.isAdmitted);

    tryOut_->setText(guestsText(state_.tryOutKey));
    tryOut_->setLook(guestTryOutStyle(state_.isTryingOut));

    admission_->setOn(state_.isAdmitted);
    admission_->setEnabled(state_.switchEnabled);
    admission_->setToolTip(state_.switchHelpKey.empty() ? QString() : guestsText(state_.switchHelpKey));

    sizeSelector_->setSelection(static_cast<int>(caseIndex(state_.size)));
    sizeSelector_->setEnabled(state_.controlsEnabled);
    stepper_->setValue(state_.count);
    stepper_->setCanDecrement(state_.canDecrement);
    stepper_->setCanIncrement(state_.canIncrement);
    // A full-opacity effect would still paint the row through an offscreen layer.
    controlsFade_->setOpacity(state_.controlsOpacity);
    // The effect is enabled only below full opacity.
    controlsFade_->setEnabled(state_.controlsOpacity < 1);
}

GuestGallery::GuestGallery(AppModel& model, std::shared_ptr<SpriteSheetStore> sheets, AnimationDriver& animations,
                           GuestGridColumns columns, QWidget* parent)
    : PageView(parent), model_(model), columns_(columns), sheets_(std::move(sheets)) {
    // One clock for all the cards; it is created before them because each card registers its
    // specimen with it.
    clock_ = new SpecimenFrameClock(*this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(static_cast<int>(guestGalleryGap));

    auto* plate = new BrassPlate(animations, true);
    board_ = new CapacityBoard(animations, 0, false);
    plate->setContent(board_);
    page->addWidget(plate);

    auto* cardsArea = new QWidget;
    grid_ = new QGridLayout(cardsArea);
    grid_->setContentsMargins(0, 0, 0, 0);
    // Neighbouring cards' shadow room overlaps the gap, so their drawn edges stand the gap apart.
    grid_->setHorizontalSpacing(static_cast<int>(columns_.spacing) - 2 * Card::marginSide);
    // The same for rows: guestGalleryGap minus one card's bottom margin and the next card's top
    // margin.
    grid_->setVerticalSpacing(static_cast<int>(guestGalleryGap) - Card::marginTop - Card::marginBottom);
    // Cards are created in allCases order, which card() relies on when it indexes by caseIndex.
    for (InsectSpecies species : allCases<InsectSpecies>())
        cards_.push_back(new GuestCard(model_, species, animations, *clock_, sheets_));
    page->addWidget(cardsArea);
    // One column until a resize supplies a width; columnCount_ starts at 0, so this first call
    // does lay out the cards.
    arrangeCards(1);
    refresh();
}

GuestGallery::~GuestGallery() = default;

GuestCard& GuestGallery::card(InsectSpecies species) const { return *cards_[caseIndex(species)]; }

void GuestGallery::refresh() {
    const std::int64_t booked = model_.settings().guests.total();
    // The total is clamped into int range for the board; a negative total shows as 0.
    board_->setBooked(static_cast<int>(std::clamp<std::int64_t>(booked, 0, std::numeric_limits<int>::max())));
    std::vector<GuestTicket> shown;
    for (GuestCard* card : cards_) {
        card->refresh();
        // One ticket per card, carrying the size that card shows after its own refresh.
        shown.emplace_back(card->species(), 0, card->state().size);
    }
    // Sheets of sizes no longer chosen go; a specimen keeps showing its own until the new one comes.
    sheets_->retain(shown);
}

void GuestGallery::arrangeCards(int columns) {
    // An unchanged count returns early, so an ordinary resize does not rebuild the grid.
    if (columns == columnCount_) return;
    columnCount_ = columns;
    for (GuestCard* card : cards_) grid_->removeWidget(card);
    // Old stretches are cleared first; otherwise, after a change to fewer columns, the unused
    // columns would keep their stretch.
    for (int column = 0; column < grid_->columnCount(); ++column) grid_->setColumnStretch(column, 0);
    // Cards fill the grid row by row, every column equally wide.
    for (std::size_t index = 0; index < cards_.size(); ++index) {
        const int at = static_cast<int>(index);
        // Example with 3 columns: card 4 goes to row 1, column 1.
        grid_->addWidget(cards_[index], at / columns, at % columns);
    }
    for (int column = 0; column < columns; ++column) grid_->setColumnStretch(column, 1);
}

void GuestGallery::resizeEvent(QResizeEvent* event) {
    PageView::resizeEvent(event);
    // The cards' frames hold their shadows: the grid counts their drawn width and gaps.
    const double shadowRoom = 2.0 * Card::marginSide;
    // The first card's minimum width stands for every card. Shadow room is taken off both that
    // width and the page width, so the count compares drawn widths.
    const double drawnMinimum = cards_.front()->minimumSizeHint().width() - shadowRoom;
    arrangeCards(columns_.count(event->size().width() - shadowRoom, drawnMinimum));
}

} // namespace grubin
