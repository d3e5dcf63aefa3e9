/*
 * Fills a NoticeBanner with the localized full-disk-access instructions and a brass grant button
 * that runs the caller's guide. A ModelRefresh follower reads the texts again after model changes.
 */
#include "UI/TrashViews/TrashAccessBanner.hpp"

#include <QLabel>

#include "Model/AppModel.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/GelButton.hpp"

namespace grubin {

TrashAccessBanner::TrashAccessBanner(AppModel& model, MainLoop& loop, AnimationDriver& animations,
                                   std::function<void()> beginGuide, QWidget* parent)
    : NoticeBanner(animations, parent),
      model_(model),
      beginGuide_(std::move(beginGuide)),
      grantButton_(new GelButton(animations, QString(), GelButtonStyle{GelButtonStyle::Tint::brass, true}, this)),
      follower_(model_, loop, [this] { refresh(); }) {
    addButton(grantButton_);
    connect(grantButton_, &QAbstractButton::clicked, this, [this] {
        // An empty callback makes the button do nothing.
        if (beginGuide_) beginGuide_();
    });
    // Sets the first texts now rather than waiting for a model change.
    refresh();
}

void TrashAccessBanner::refresh() {
    text().setText(QString::fromStdString(L10n::Permission::fullDiskInstructions()));
    grantButton_->setText(QString::fromStdString(L10n::Action::grantAccess()));
    // The translated label can change the button's width, so the layout is asked again.
    grantButton_->updateGeometry();
}

} // namespace grubin
