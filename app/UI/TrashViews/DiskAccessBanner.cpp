/*
 * Shows a rounded pale-amber banner with an amber lamp, a wrapping localized instruction and a
 * brass grant button, laid out left to right. The button runs the caller's guide callback. A
 * ModelRefresh follower calls refresh after model changes, so the texts are read again in the
 * current language. paintEvent draws only the background and the outline; the child widgets draw
 * themselves.
 */
#include "UI/TrashViews/DiskAccessBanner.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "App/AppModel.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

// follower_ is built from *model_, so model_ must be set first; the member order in the class
// ensures this. follower_ comes last, after the label and the button that refresh uses.
DiskAccessBanner::DiskAccessBanner(std::shared_ptr<AppModel> model, MainLoop& loop, AnimationDriver& animations,
                                   std::function<void()> beginGuide, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      beginGuide_(std::move(beginGuide)),
      instructions_(new QLabel(this)),
      grantButton_(new GelButton(animations, QString(), GelButtonStyle{GelButtonStyle::Tint::brass, true}, this)),
      follower_(*model_, loop, [this] { refresh(); }) {
    auto* layout = new QHBoxLayout(this);
    // padding and spacing are doubles and are truncated to whole pixels for the layout.
    const int inset = int(padding);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(int(spacing));
    layout->addWidget(new IndicatorLamp(animations, IndicatorLamp::Glow::amber, 14, this), 0, Qt::AlignVCenter);

    instructions_->setTextFormat(Qt::PlainText);
    instructions_->setWordWrap(true);
    instructions_->setFont(Typeface::label(11.5, QFont::Medium));
    QPalette palette = instructions_->palette();
    palette.setColor(QPalette::WindowText, Palette::ink);
    instructions_->setPalette(palette);
    // The expanding width lets the label take whatever the lamp and the button leave. With word
    // wrap on, its height grows with the number of lines.
    instructions_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addWidget(instructions_, 1, Qt::AlignVCenter);
    // The flexible gap of at least 4 points before the button; the text takes the rest.
    layout->addSpacing(4);
    layout->addWidget(grantButton_, 0, Qt::AlignVCenter);

    connect(grantButton_, &QAbstractButton::clicked, this, [this] {
        // An empty callback makes the button do nothing.
        if (beginGuide_) beginGuide_();
    });
    // Sets the first texts now rather than waiting for a model change.
    refresh();
}

void DiskAccessBanner::refresh() {
    instructions_->setText(QString::fromStdString(L10n::Permission::fullDiskInstructions()));
    grantButton_->setText(QString::fromStdString(L10n::Action::grantAccess()));
    // The new label can change the button's size hint, so the layout is told to ask again.
    grantButton_->updateGeometry();
}

void DiskAccessBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half a pixel so that the 1-pixel outline falls on whole pixels inside the widget
    // instead of being cut at its edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(shape, QColor::fromRgbF(1.0f, 0.93f, 0.72f));
    painter.setPen(QPen(withOpacity(Palette::signalAmber, 0.8), 1));
    painter.drawPath(shape);
}

} // namespace grubin
