/*
 * Drives the Trash dashboard from the model: always the meter and the readout strip, and an action
 * row of three buttons when showsActions is set. The constructor builds the widgets, and the
 * ModelRefresh follower calls refresh after model changes. refresh reads every value again,
 * including the localized texts, so a change of language also reaches the widgets. emptyButton_
 * being null marks a view without the action row.
 */
#include "UI/TrashViews/TrashStatusView.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Model/AppModel.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/StinkMeter.hpp"
#include "UI/TrashViews/EmptyOlderButton.hpp"

namespace grubin {
namespace {

QString statusViewText(const std::string& text) { return QString::fromStdString(text); }

/// The meter rests at 0 with its lamp dark while the Trash cannot be read.
double statusMeterIntensity(const AppModel& model) {
    // Access is checked first, so while it is missing the meter shows 0 with no trigger, whatever
    // the evaluation holds.
    return model.needsTrashAccess() ? 0 : model.evaluation().intensity();
}
bool statusMeterTriggered(const AppModel& model) { return !model.needsTrashAccess() && model.evaluation().isTriggered(); }

} // namespace

// Four readouts come from rule kinds' current values; the file count has its own accessor. The
// order follows the strip's five slots.
std::array<Readout, ReadoutStrip::readoutCount> trashReadouts(const AppModel& model) {
    return {{
        {statusViewText(L10n::Stats::items()), statusViewText(model.currentValue(RuleKind::itemCount))},
        {statusViewText(L10n::Stats::files()), statusViewText(model.fileCountValue())},
        {statusViewText(L10n::Stats::size()), statusViewText(model.currentValue(RuleKind::totalSize))},
        {statusViewText(L10n::Stats::oldest()), statusViewText(model.currentValue(RuleKind::oldestItemAge))},
        {statusViewText(L10n::Stats::freeDisk()), statusViewText(model.currentValue(RuleKind::lowDiskSpace))},
    }};
}

TrashStatusView::TrashStatusView(AppModel& model, MainLoop& loop, AnimationDriver& animations,
                                 double meterWidth, bool showsActions, QWidget* parent)
    : QWidget(parent),
      model_(model),
      meter_(new StinkMeter(animations, statusMeterIntensity(model_), statusMeterTriggered(model_),
                            statusViewText(L10n::Stats::meter()), meterWidth, this)),
      readouts_(new ReadoutStrip(meterWidth, this)),
      follower_(model_, loop, [this] { refresh(); }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(spacing));
    layout->addWidget(meter_, 0, Qt::AlignHCenter);
    layout->addWidget(readouts_, 0, Qt::AlignHCenter);
    if (showsActions) {
        auto* row = new QHBoxLayout();
        row->setSpacing(int(actionSpacing));
        // Made with their texts, so the row's first layout already has room for them.
        emptyButton_ = new GelButton(animations, statusViewText(L10n::Action::emptyTrash()),
                                     GelButtonStyle{GelButtonStyle::Tint::red, false}, this);
        // Gets the model and loop itself; refresh below asks it to update.
        emptyOlderButton_ = new EmptyOlderButton(model_, loop, animations, {}, this);
        openButton_ = new GelButton(animations, statusViewText(L10n::Action::openTrash()),
                                    GelButtonStyle{GelButtonStyle::Tint::graphite, false}, this);
        row->addWidget(emptyButton_, 0, Qt::AlignVCenter);
        row->addWidget(emptyOlderButton_, 0, Qt::AlignVCenter);
        row->addWidget(openButton_, 0, Qt::AlignVCenter);
        layout->addLayout(row);
        layout->setAlignment(row, Qt::AlignHCenter);
        // The click only passes the request on to the model; the view changes when the model
        // reports back through refresh.
        connect(emptyButton_, &QAbstractButton::clicked, this, [this] { model_.requestEmptyTrash(); });
        connect(openButton_, &QAbstractButton::clicked, this, [this] { model_.openTrash(); });
    }
    // The first refresh sets the readouts and the button states, which the constructor leaves
    // unset.
    refresh();
}

void TrashStatusView::refresh() {
    meter_->setIntensity(statusMeterIntensity(model_));
    meter_->setTriggered(statusMeterTriggered(model_));
    meter_->setCaption(statusViewText(L10n::Stats::meter()));
    readouts_->setReadouts(trashReadouts(model_));
    // All three buttons are made together, so this one null check covers them all.
    if (emptyButton_ == nullptr) return;
    const auto& snapshot = model_.snapshot();
    // The label is compared first, so the layout is redone only when the text actually changes.
    if (const QString label = statusViewText(L10n::Action::emptyTrash()); label != emptyButton_->text()) {
        emptyButton_->setText(label);
        emptyButton_->updateGeometry();
    }
    // Disabled with no snapshot yet, with an empty Trash, or while emptying is under way.
    emptyButton_->setEnabled(snapshot && !snapshot->isEmpty() && !model_.isEmptying().value());
    if (const QString label = statusViewText(L10n::Action::openTrash()); label != openButton_->text()) {
        openButton_->setText(label);
        openButton_->updateGeometry();
    }
    emptyOlderButton_->refresh();
}

} // namespace grubin
