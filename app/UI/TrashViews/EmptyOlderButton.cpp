/*
 * A red compact button that asks the model to empty its older items. A ModelRefresh follower reads
 * the label, the tooltip and the enabled state from the model again after each change.
 */
#include "UI/TrashViews/EmptyOlderButton.hpp"

#include "Model/AppModel.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {

EmptyOlderButton::EmptyOlderButton(AppModel& model, MainLoop& loop, AnimationDriver& animations,
                                   std::function<void()> beforeEmptying, QWidget* parent)
    : GelButton(animations, QString(), GelButtonStyle{GelButtonStyle::Tint::red, true}, parent),
      model_(model),
      beforeEmptying_(std::move(beforeEmptying)),
      follower_(model_, loop, [this] { refresh(); }) {
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (beforeEmptying_) beforeEmptying_();
        // Runs after the caller's callback, so the caller acts before the request reaches the
        // model.
        model_.requestEmptyOlderItems();
    });
    refresh();
}

void EmptyOlderButton::refresh() {
    const std::int64_t days = model_.olderItemsDays();
    const QString label = QString::fromStdString(L10n::Action::emptyOlder(days));
    // Only a changed label asks the layout for new geometry.
    if (label != text()) {
        setText(label);
        updateGeometry();
    }
    setToolTip(QString::fromStdString(L10n::Action::emptyOlderHelp(days)));
    // Disabled while no item is old enough or while an emptying runs.
    setEnabled(model_.hasOlderItems() && !model_.isEmptying().value());
}

} // namespace grubin
