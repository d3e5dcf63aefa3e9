/*
 * Builds the cards of the rules page and keeps them in step with AppModel. RuleList makes one
 * RuleRow per RuleKind. Each row lays out a lamp, title, current value and switch, a
 * RuleProgressBar, a ThresholdEditor and, for the age rule only, a DesktopRetentionNote. The
 * widgets read settings and evaluation results through the functions of RuleCardReadout. User
 * actions write through model_.update and then call refresh. Model changes from elsewhere reach
 * the cards only when the owner calls RuleList::refresh, which in turn refreshes each row and its
 * editor and note.
 */
#include "UI/Sections/RuleList.hpp"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "Model/AppModel.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/Card.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Sections/DimmedGroup.hpp"
#include "UI/Sections/RuleCardReadout.hpp"
#include "UI/Sections/ThresholdEditor.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

constexpr int ruleIndent = 19;
constexpr int ruleSwitchWidth = 54;
constexpr double ruleBarFadedOpacity = 0.45;
constexpr double ruleEditorFadedOpacity = 0.5;

QString ruleText(const std::string& text) { return QString::fromStdString(text); }

/// `content` moved 19 points in from the leading edge, under the card's header.
QWidget* indentedRow(QWidget* content) {
    // The holder takes ownership of `content` through its layout and is returned unparented, for
    // the caller's layout to adopt.
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(ruleIndent, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(content);
    return holder;
}

// Brass is the fallback for any value outside the three named fills.
QColor ruleFillColor(RuleFill fill) {
    switch (fill) {
    case RuleFill::red: return Palette::signalRed;
    case RuleFill::amber: return Palette::signalAmber;
    case RuleFill::brass: break;
    }
    return Palette::brass;
}

} // namespace

RuleProgressBar::RuleProgressBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RuleProgressBar::setProgress(double progress, bool isEnabled) {
    // Repaints only when something visible changed, since refresh calls this on every model
    // update.
    if (progress == progress_ && isEnabled == isEnabled_) return;
    progress_ = progress;
    isEnabled_ = isEnabled;
    update();
}

QSize RuleProgressBar::sizeHint() const { return {100, barHeight}; }

void RuleProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled rule dims the whole bar, track and outline included, rather than changing its
    // colours.
    painter.setOpacity(isEnabled_ ? 1 : ruleBarFadedOpacity);
    const QRectF track(0, 0, width(), barHeight);
    // Half the height makes the ends fully round.
    const double radius = barHeight / 2.0;
    painter.fillPath(RoundedBox{track, radius}.path(), black(0.10));
    if (const std::optional<double> fillWidth = ruleFillWidth(track.width(), progress_)) {
        const QColor colour = ruleFillColor(ruleFill(progress_));
        // The vertical gradient runs from 75% opacity at the top to the full colour at the bottom.
        QLinearGradient gradient(0, 0, 0, barHeight);
        gradient.setColorAt(0, withOpacity(colour, 0.75));
        gradient.setColorAt(1, colour);
        painter.fillPath(RoundedBox{QRectF(0, 0, *fillWidth, barHeight), radius}.path(), gradient);
    }
    // Insetting by 0.3, half the 0.6 pen width, keeps the whole outline stroke inside the widget.
    painter.strokePath(RoundedBox{track, radius}.insetBy(0.3).path(), QPen(black(0.22), 0.6));
}

DesktopRetentionNote::DesktopRetentionNote(AppModel& model, AnimationDriver& animations, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    lamp_ = new IndicatorLamp(animations, IndicatorLamp::Glow::amber, 9);
    row->addWidget(lamp_);
    text_ = new EngravedLabel(QString(), Typeface::label(10.5), Palette::inkFaint);
    text_->setWordWrap(true);
    row->addWidget(text_, 1);
    row->addSpacing(4);
    fix_ = new GelButton(animations, QString(),
                         GelButtonStyle{GelButtonStyle::Tint::brass, true});
    row->addWidget(fix_);
    // The fix sets the age threshold to the longest age the desktop's retention still lets the
    // Trash reach. After that, isBeyondDesktopRetention no longer holds.
    connect(fix_, &QAbstractButton::clicked, this, [this] {
        const std::int64_t longest = TrashRules::reachableAgeRange(model_.desktopTrashRetentionDays().value()).upperBound;
        model_.update([longest](AppSettings& settings) { settings.rules.oldestItemAge.threshold = longest; });
    });
    refresh();
}

void DesktopRetentionNote::refresh() {
    const std::optional<std::int64_t> retention = model_.desktopTrashRetentionDays().value();
    // Without a retention the note keeps its previous contents; RuleRow hides its row in that
    // case.
    if (!retention) return;
    const std::int64_t days = model_.settings().rules.oldestItemAge.threshold;
    // The lamp and fix button show only while the threshold is out of reach. Otherwise the text
    // just states the desktop's retention, in the fainter ink.
    tooLong_ = isBeyondDesktopRetention(days, *retention);
    lamp_->setVisible(tooLong_);
    fix_->setVisible(tooLong_);
    fix_->setText(ruleText(L10n::Rules::desktopRetentionFix(TrashRules::reachableAgeRange(retention).upperBound)));
    text_->setText(ruleText(tooLong_ ? L10n::Rules::desktopRetentionTooLong(days)
                                     : L10n::Rules::desktopRetention(*retention)));
    text_->setTextColor(tooLong_ ? QColor(Palette::ink) : QColor(Palette::inkFaint));
}

RuleRow::RuleRow(AppModel& model, RuleKind kind, AnimationDriver& animations, QWidget* parent)
    : QWidget(parent), model_(model), kind_(kind) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(12);
    layout->addWidget(card);
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    // Made showing the present state, so a fresh card does not animate into it.
    const bool enabled = model_.settings().rules.isEnabled(kind);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    // The lamp and switch start in the present state, so building a card does not animate.
    lamp_ = new IndicatorLamp(animations, ruleLampGlow(model_.evaluation().result(kind), enabled), 11);
    header->addWidget(lamp_);
    title_ = new EngravedLabel(ruleText(L10n::Rules::title(kind)), Typeface::label(13, QFont::DemiBold), Palette::ink,
                               engraved(false));
    header->addWidget(title_);
    header->addStretch(1);
    header->addSpacing(4);
    current_ = new EngravedLabel(QString(), Typeface::digits(10.5, QFont::Medium), Palette::inkSecondary);
    header->addWidget(current_);
    switch_ = new SkeuoSwitch(animations, enabled);
    // The switch is at least 54 points wide but grows if its own size hint asks for more.
    switch_->setFixedWidth(std::max(ruleSwitchWidth, switch_->sizeHint().width()));
    connect(switch_, &SkeuoSwitch::flipRequested, this, [this](bool isOn) { flip(isOn); });
    header->addWidget(switch_);
    stack->addLayout(header);

    bar_ = new RuleProgressBar;
    stack->addWidget(indentedRow(bar_));
    // The editor row is kept in editorRow_ so refresh can disable and fade it as a whole, not only
    // the editor inside it.
    editor_ = new ThresholdEditor(model_, kind, animations);
    editorRow_ = indentedRow(editor_);
    stack->addWidget(editorRow_);
    // Only the age rule gets a retention note, so retentionNote_ and retentionRow_ stay null for
    // the other kinds.
    if (kind == RuleKind::oldestItemAge) {
        retentionNote_ = new DesktopRetentionNote(model_, animations);
        retentionRow_ = indentedRow(retentionNote_);
        stack->addWidget(retentionRow_);
    }
    card->setContent(content);
    refresh();
}

void RuleRow::flip(bool isOn) {
    // A refused change writes nothing; the disabled switch already says why.
    if (!isOn && !model_.settings().rules.canDisable(kind_)) {
        refresh();
        return;
    }
    // Copied to a local so that the update closure holds the kind by value.
    const RuleKind kind = kind_;
    model_.update([=](AppSettings& settings) { settings.rules.setEnabled(isOn, kind); });
    refresh();
}

void RuleRow::refresh() {
    const TrashRules& rules = model_.settings().rules;
    const bool enabled = rules.isEnabled(kind_);
    const std::optional<RuleResult> result = model_.evaluation().result(kind_);
    lamp_->setGlow(ruleLampGlow(result, enabled));
    title_->setTextColor(enabled ? QColor(Palette::ink) : QColor(Palette::inkFaint));
    current_->setText(ruleText(L10n::Rules::current(model_.currentValue(kind_))));
    switch_->setOn(enabled);
    // A switch is locked only while its rule is on and is the one that may not be disabled. An off
    // rule can always be turned on.
    const bool isLastRule = enabled && !rules.canDisable(kind_);
    switch_->setEnabled(!isLastRule);
    switch_->setToolTip(isLastRule ? ruleText(L10n::Rules::lastRule()) : QString());
    // ruleProgressShown zeroes the bar while the home Trash cannot be read, so a stale result is
    // not drawn.
    bar_->setProgress(ruleProgressShown(model_.needsTrashAccess(), result), enabled);
    editor_->refresh();
    editorRow_->setEnabled(enabled);
    // Half opacity marks the threshold as belonging to a rule that is off, on top of setEnabled,
    // which blocks input.
    setGroupOpacity(*editorRow_, enabled ? 1 : ruleEditorFadedOpacity);
    if (retentionNote_ != nullptr) {
        // The note row is hidden whenever the desktop reports no retention. Its refresh runs only
        // when it is shown.
        const bool showsNote = model_.desktopTrashRetentionDays().value().has_value();
        retentionRow_->setVisible(showsNote);
        if (showsNote) retentionNote_->refresh();
    }
}

RuleList::RuleList(AppModel& model, AnimationDriver& animations, QWidget* parent) : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    auto* subtitle = new EngravedLabel(ruleText(L10n::Rules::subtitle()), Typeface::label(11.5), Palette::inkSecondary);
    subtitle->setWordWrap(true);
    stack->addWidget(subtitle);
    for (RuleKind kind : allCases<RuleKind>()) {
        // The kind's enumerator value indexes rows_, so row(kind) finds the card made here; the
        // four-element array holds one row per kind.
        rows_[static_cast<std::size_t>(kind)] = new RuleRow(model, kind, animations);
        stack->addWidget(rows_[static_cast<std::size_t>(kind)]);
    }
}

void RuleList::refresh() {
    for (RuleRow* row : rows_) row->refresh();
}

} // namespace grubin
