/*
 * Builds the menu-bar panel's content and keeps it in step with the model. `menuBarContentState`
 * turns the model and any pending update version into plain values. The view builds the header,
 * the banners, the meter with its readouts, the trash buttons, the pest-control tray and the
 * footer from that state. A ModelRefresh then calls `refresh` on each model change, which
 * recomputes the state and pushes it into every widget. Actions that leave the panel go through
 * `dismissThen`; preview, pause, resume and quit act with the panel still open.
 */
#include "UI/MenuBar/MenuBarContentView.hpp"

#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "Model/AppModel.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/BrandMark.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/PestControlTray.hpp"
#include "UI/Components/StinkMeter.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/MenuBar/ClosureMenuItem.hpp"
#include "UI/MenuBar/PanelShape.hpp"
#include "UI/MenuBar/PowerGlyph.hpp"
#include "UI/MenuBar/UpdateBanner.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Typeface.hpp"
#include "UI/TrashViews/TrashAccessBanner.hpp"
#include "UI/TrashViews/EmptyOlderButton.hpp"
#include "UI/TrashViews/TextLineView.hpp"
#include "UI/TrashViews/TrashStatusView.hpp"

namespace grubin {
namespace {

QString contentText(const std::string& text) { return QString::fromStdString(text); }

IndicatorLamp::Glow contentLampGlow(SignalLamp lamp) {
    switch (lamp) {
    case SignalLamp::off: return IndicatorLamp::Glow::off;
    case SignalLamp::green: return IndicatorLamp::Glow::green;
    case SignalLamp::amber: return IndicatorLamp::Glow::amber;
    case SignalLamp::red: return IndicatorLamp::Glow::red;
    }
    // Reached only for a value outside the four named lamps.
    return IndicatorLamp::Glow::off;
}

// Unchanged text is left alone. New text also updates the geometry, so the layouts and
// `arrangeTrashRow` see the button's new width, for example after a language change.
void setContentButtonText(GelButton& button, const QString& text) {
    if (button.text() == text) return;
    button.setText(text);
    button.updateGeometry();
}

// Sizes and spacings of the content, in points.
constexpr int contentHeaderLeading = 12;
constexpr int contentHeaderTrailing = 18;
constexpr int contentHeaderSpacing = 8;
constexpr double contentBrandMarkSize = 52;
constexpr int contentTitleSpacing = 3;
constexpr int contentStatusSpacing = 6;
constexpr double contentStatusLampSize = 9;
constexpr int contentColumnSide = 14;
constexpr int contentColumnTopBottom = 12;
constexpr int contentSectionSpacing = 12;
constexpr int contentReadoutSpacing = 3;
constexpr int contentRowSpacing = 8;
constexpr Stitching contentHeaderStitching{5, 7};
constexpr double contentReadoutSide = 8;
constexpr double contentReadoutGap = 6;
constexpr double contentReadoutCorner = 5;

} // namespace

// The meter reads zero and untriggered while the Trash cannot be read. Emptying needs a snapshot
// with items and no emptying already under way. The pause title ends in a small down-pointing
// triangle because that button opens a menu; the resume title does not, as resuming acts at once.
MenuBarContentState menuBarContentState(const AppModel& model, const std::optional<std::string>& pendingVersion) {
    MenuBarContentState state;
    state.status = model.statusLine();
    const bool needsAccess = model.needsTrashAccess();
    state.showsTrashAccessBanner = needsAccess;
    state.updateVersion = pendingVersion;
    state.meterIntensity = needsAccess ? 0 : model.evaluation().intensity();
    state.meterTriggered = !needsAccess && model.evaluation().isTriggered();
    state.readouts = trashReadouts(model);
    const auto& snapshot = model.snapshot();
    state.canEmptyTrash = snapshot && !snapshot->isEmpty() && !model.isEmptying().value();
    state.previewTitle = model.isPreviewing() ? L10n::Action::endPreview() : L10n::Action::preview();
    state.showsResume = model.isPaused();
    state.pauseTitle = state.showsResume ? L10n::Action::resume() : L10n::Action::pause() + " \u25BE";
    return state;
}

PanelReadout::PanelReadout(QWidget* parent) : QWidget(parent) {
    // The readout takes any width its column gives it, but only its fixed height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelReadout::setReadout(const Readout& readout) {
    // Repaints only when the label or the value changed.
    if (readout == readout_) return;
    readout_ = readout;
    update();
}

QSize PanelReadout::sizeHint() const { return QSize(100, int(height)); }

// The well leaves an extra point free at the bottom for its light lip, which is the same outline
// drawn one point lower before the well itself.
void PanelReadout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF well = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    const QPainterPath outline = RoundedBox{well, contentReadoutCorner}.path();
    // The well's light lip one point below, then the well.
    painter.fillPath(outline.translated(0, 1), white(0.7));
    painter.fillPath(outline, black(0.05));
    painter.setPen(QPen(black(0.12), 1));
    painter.drawPath(outline);

    const QRectF inner = well.adjusted(contentReadoutSide, 0, -contentReadoutSide, 0);
    QFont labelFont = withKerning(Typeface::label(8.5, QFont::Bold), 0.6);
    // A long label (Russian) is drawn smaller before anything of it is cut, as nameplates are.
    const TextLine label{readout_.label.toUpper(), labelFont, Palette::inkFaint, std::nullopt, 0.62};
    // The label takes its natural width but never more than half the inner width. For example, a
    // 130-point label in a 200-point inner width gets 100 points and shrinks toward 0.62 of its
    // size before any of it is cut.
    const double labelWidth = std::min(naturalWidth(label.text, labelFont), inner.width() / 2);
    drawLine(painter, QRectF(inner.left(), inner.top(), labelWidth, inner.height()), Qt::AlignLeft, label);
    // The value begins six points after the label (the gap, never below four) and is right-aligned
    // in the rest, shrinking to 0.7 at most.
    const double valueLeft = inner.left() + labelWidth + std::max(contentReadoutGap, 4.0);
    const TextLine value{readout_.value, Typeface::digits(12.5, QFont::Bold), Palette::ink, engraved(false), 0.7};
    drawLine(painter, QRectF(valueLeft, inner.top(), inner.right() - valueLeft, inner.height()), Qt::AlignRight, value);
}

MenuBarContentView::MenuBarContentView(AppModel& model, const MenuBarPanelServices& services,
                                       std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), model_(model), services_(services), dismiss_(std::move(dismiss)) {
    // The state is computed before any widget is built, because the header and the meter row take
    // their first values from `state_`.
    state_ = menuBarContentState(model_, services_.pendingVersion ? services_.pendingVersion() : std::nullopt);
    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(makeHeader());

    auto* column = new QVBoxLayout();
    column->setContentsMargins(contentColumnSide, contentColumnTopBottom, contentColumnSide, contentColumnTopBottom);
    column->setSpacing(contentSectionSpacing);
    // The services' main loop and animation driver are dereferenced here and below, so both must
    // be set.
    trashAccessBanner_ = new TrashAccessBanner(model_, *services_.mainLoop, *services_.animations,
                                             services_.beginTrashAccessGuide, this);
    column->addWidget(trashAccessBanner_);
    updateBanner_ = new UpdateBanner(*services_.animations, QString(), [this] {
        dismissThen([](AppModel& model) { model.checkForUpdates(); });
    }, this);
    column->addWidget(updateBanner_);
    column->addLayout(makeMeterRow());
    column->addLayout(makeTrashRow());
    tray_ = new PestControlTray(model_, dismiss_, *services_.mainLoop, *services_.animations, services_.clock, this);
    column->addWidget(tray_);
    column->addWidget(new GrooveDivider(false, this));
    column->addLayout(makeFooter());
    body->addLayout(column);

    // The follower is created only after every widget exists, since each refresh touches them all.
    // The first refresh also places the older-items button.
    follower_ = std::make_unique<ModelRefresh>(model_, *services_.mainLoop, [this] { refresh(); });
    refresh();
}

MenuBarContentView::~MenuBarContentView() = default;

QWidget* MenuBarContentView::makeHeader() {
    header_ = new QWidget(this);
    header_->setFixedHeight(int(headerHeight));
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(contentHeaderLeading, 0, contentHeaderTrailing, 0);
    row->setSpacing(contentHeaderSpacing);
    row->addWidget(new BrandMark(contentBrandMarkSize, header_), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(contentTitleSpacing);
    // The two lines sit together in the middle of the band.
    titles->addStretch(1);
    // A minimum scale of 1 means the title is never drawn smaller.
    titleText_ = new TextLineView(
        TextLine{contentText(L10n::App::name()), Typeface::title(21), Palette::parchmentText, engraved(true), 1}, Qt::AlignLeft,
        header_);
    titles->addWidget(titleText_);
    auto* status = new QHBoxLayout();
    status->setSpacing(contentStatusSpacing);
    statusLamp_ = new IndicatorLamp(*services_.animations, contentLampGlow(state_.status.lamp), contentStatusLampSize, header_);
    status->addWidget(statusLamp_, 0, Qt::AlignVCenter);
    statusText_ = new TextLineView(TextLine{contentText(state_.status.text), Typeface::label(11, QFont::Medium),
                                            Palette::parchmentText.withOpacity(0.85), std::nullopt, 1},
                                   Qt::AlignLeft, header_);
    // A long status stays on its one line and ends in an ellipsis.
    statusText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    status->addWidget(statusText_, 1, Qt::AlignVCenter);
    titles->addLayout(status);
    titles->addStretch(1);
    row->addLayout(titles, 1);
    return header_;
}

QHBoxLayout* MenuBarContentView::makeMeterRow() {
    auto* row = new QHBoxLayout();
    row->setSpacing(contentSectionSpacing);
    meter_ = new StinkMeter(*services_.animations, state_.meterIntensity, state_.meterTriggered,
                            contentText(L10n::Stats::meter()), meterWidth, this);
    row->addWidget(meter_, 0, Qt::AlignVCenter);
    auto* readouts = new QVBoxLayout();
    readouts->setSpacing(contentReadoutSpacing);
    // Each readout slot gets a widget. `refresh` fills slot i from `state_.readouts[i]`, so the
    // state must hold at least as many readouts.
    for (auto& readout : readouts_) {
        readout = new PanelReadout(this);
        readouts->addWidget(readout);
    }
    row->addLayout(readouts, 1);
    return row;
}

QLayout* MenuBarContentView::makeTrashRow() {
    auto* rows = new QVBoxLayout();
    rows->setSpacing(contentRowSpacing);
    trashRow_ = new QHBoxLayout();
    trashRow_->setSpacing(contentRowSpacing);
    // The second row starts with a stretch, so a button moved into it sits at the right.
    olderRow_ = new QHBoxLayout();
    olderRow_->setSpacing(contentRowSpacing);
    olderRow_->addStretch(1);
    emptyButton_ = new GelButton(*services_.animations, contentText(L10n::Action::emptyTrash()),
                                 GelButtonStyle{GelButtonStyle::Tint::red, false}, this);
    openTrashButton_ = new GelButton(*services_.animations, contentText(L10n::Action::openTrash()),
                                     GelButtonStyle{GelButtonStyle::Tint::graphite, false}, this);
    emptyOlderButton_ = new EmptyOlderButton(model_, *services_.mainLoop, *services_.animations, dismiss_, this);
    connect(emptyButton_, &QAbstractButton::clicked, this,
            [this] { dismissThen([](AppModel& model) { model.requestEmptyTrash(); }); });
    connect(openTrashButton_, &QAbstractButton::clicked, this,
            [this] { dismissThen([](AppModel& model) { model.openTrash(); }); });
    trashRow_->addWidget(emptyButton_, 0, Qt::AlignVCenter);
    trashRow_->addWidget(openTrashButton_, 0, Qt::AlignVCenter);
    trashRow_->addStretch(1);
    // The older-items button begins on the first row, after a stretch; `arrangeTrashRow` may move
    // it.
    trashRow_->addWidget(emptyOlderButton_, 0, Qt::AlignVCenter);
    rows->addLayout(trashRow_);
    rows->addLayout(olderRow_);
    return rows;
}

// The three buttons share one row only when their minimum widths plus two spacings fit the panel
// width less both side margins. For example, in a 340-point panel the room is 312. Buttons of 110,
// 90 and 120 points need 336, so the older-items button drops to the second row. The stretch
// between the buttons needs no room.
void MenuBarContentView::arrangeTrashRow() {
    const int room = int(PanelMetrics::width) - 2 * contentColumnSide;
    const int needed = emptyButton_->minimumSizeHint().width() + openTrashButton_->minimumSizeHint().width() +
                       emptyOlderButton_->minimumSizeHint().width() + 2 * contentRowSpacing;
    QHBoxLayout* wanted = needed <= room ? trashRow_ : olderRow_;
    // Nothing to do when the button is already in the row it belongs to.
    if (wanted->indexOf(emptyOlderButton_) >= 0) return;
    (wanted == trashRow_ ? olderRow_ : trashRow_)->removeWidget(emptyOlderButton_);
    wanted->addWidget(emptyOlderButton_, 0, Qt::AlignVCenter);
}

QHBoxLayout* MenuBarContentView::makeFooter() {
    auto* row = new QHBoxLayout();
    row->setSpacing(contentRowSpacing);
    previewButton_ = new GelButton(*services_.animations, contentText(state_.previewTitle),
                                   GelButtonStyle{GelButtonStyle::Tint::green, true}, this);
    pauseButton_ = new GelButton(*services_.animations, contentText(state_.pauseTitle),
                                 GelButtonStyle{GelButtonStyle::Tint::graphite, true}, this);
    openAppButton_ = new GelButton(*services_.animations, contentText(L10n::Action::openApp()),
                                   GelButtonStyle{GelButtonStyle::Tint::brass, true}, this);
    quitButton_ = new PowerButton(*services_.animations, this);
    // The panel stays open for the open house, the pause and the resume, and shows their effect.
    connect(previewButton_, &QAbstractButton::clicked, this, [this] { model_.togglePreview(); });
    // A paused panel resumes at once. Otherwise the choice of how long to pause comes from a menu.
    connect(pauseButton_, &QAbstractButton::clicked, this, [this] {
        if (model_.isPaused()) {
            model_.resume();
        } else {
            showPauseMenu();
        }
    });
    connect(openAppButton_, &QAbstractButton::clicked, this,
            [this] { dismissThen([](AppModel& model) { model.openMainWindow(MainSection::overview); }); });
    // Quitting leaves the panel as it is: the program ends.
    connect(quitButton_, &QAbstractButton::clicked, this, [this] { model_.quit(); });
    row->addWidget(previewButton_, 0, Qt::AlignVCenter);
    row->addWidget(pauseButton_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(openAppButton_, 0, Qt::AlignVCenter);
    row->addWidget(quitButton_, 0, Qt::AlignVCenter);
    return row;
}

// The model reference is taken before dismissing, because closing the panel may destroy this view.
// The action then receives the model and never touches `this`. The panel is closed first, then the
// action runs.
void MenuBarContentView::dismissThen(const std::function<void(AppModel&)>& action) {
    // Closing the panel may release this view; the model outlives it.
    AppModel& model = model_;
    if (dismiss_) dismiss_();
    action(model);
}

void MenuBarContentView::showPauseMenu() {
    // A fresh menu is built on each press and deleted when it closes, which also frees its items
    // and their handlers.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PauseOption option : EnumCases<PauseOption>::all) {
        // Each handler captures the model by reference and its option by value, not `this`.
        ClosureMenuItem::add(*menu, contentText(title(option)), [&model = model_, option] { model.pause(option); });
    }
    // A menu over the panel is a popup of its own; the panel stays open under it.
    menu->popup(QCursor::pos());
}

void MenuBarContentView::refresh() {
    // Every text is set again on each refresh, so a change of language reaches the whole panel.
    state_ = menuBarContentState(model_, services_.pendingVersion ? services_.pendingVersion() : std::nullopt);
    titleText_->setText(contentText(L10n::App::name()));
    statusLamp_->setGlow(contentLampGlow(state_.status.lamp));
    statusText_->setText(contentText(state_.status.text));
    trashAccessBanner_->setVisible(state_.showsTrashAccessBanner);
    updateBanner_->setVisible(state_.updateVersion.has_value());
    // The version is set only when an update is pending; otherwise the banner is just hidden.
    if (state_.updateVersion) updateBanner_->setVersion(contentText(*state_.updateVersion));
    meter_->setIntensity(state_.meterIntensity);
    meter_->setTriggered(state_.meterTriggered);
    meter_->setCaption(contentText(L10n::Stats::meter()));
    for (std::size_t index = 0; index < readouts_.size(); ++index) readouts_[index]->setReadout(state_.readouts[index]);
    setContentButtonText(*emptyButton_, contentText(L10n::Action::emptyTrash()));
    emptyButton_->setEnabled(state_.canEmptyTrash);
    setContentButtonText(*openTrashButton_, contentText(L10n::Action::openTrash()));
    emptyOlderButton_->refresh();
    // Runs after the older-items button's own refresh, since its new text may change its width.
    arrangeTrashRow();
    setContentButtonText(*previewButton_, contentText(state_.previewTitle));
    previewButton_->setToolTip(contentText(L10n::Action::previewHelp()));
    setContentButtonText(*pauseButton_, contentText(state_.pauseTitle));
    setContentButtonText(*openAppButton_, contentText(L10n::Action::openApp()));
    quitButton_->setToolTip(contentText(L10n::Action::quit()));
}

void MenuBarContentView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The header is a direct child, so its geometry is already in this widget's coordinates.
    contentHeaderStitching.paint(painter, QRectF(header_->geometry()));
}

} // namespace grubin
