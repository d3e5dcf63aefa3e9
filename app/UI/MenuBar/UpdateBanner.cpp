/*
 * Shows a rounded green banner holding a lamp, a wrapping announcement of the waiting version and
 * a button. The button calls the stored open callback, and setVersion rewrites the announcement
 * whenever the version changes.
 */
#include "UI/MenuBar/UpdateBanner.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

constexpr SrgbColor updateBannerFill{0.90f, 0.96f, 0.84f};
constexpr double updateLampSize = 14;
constexpr int updateBannerTextGap = 4;

} // namespace

UpdateBanner::UpdateBanner(AnimationDriver& animations, const QString& version, std::function<void()> open,
                           QWidget* parent)
    : QWidget(parent), open_(std::move(open)), announcement_(new QLabel(this)),
      viewButton_(new GelButton(animations, QString::fromStdString(L10n::Action::viewUpdate()),
                                GelButtonStyle{GelButtonStyle::Tint::green, true}, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(padding), int(padding), int(padding), int(padding));
    row->setSpacing(int(spacing));
    row->addWidget(new IndicatorLamp(animations, IndicatorLamp::Glow::green, updateLampSize, this), 0, Qt::AlignVCenter);
    // Plain text keeps a version string from being read as markup.
    announcement_->setTextFormat(Qt::PlainText);
    announcement_->setWordWrap(true);
    announcement_->setFont(Typeface::label(11.5, QFont::Medium));
    QPalette palette = announcement_->palette();
    palette.setColor(QPalette::WindowText, Palette::ink);
    announcement_->setPalette(palette);
    // Stretch 1 gives the announcement all spare width, so it wraps rather than pushing the button
    // aside.
    row->addWidget(announcement_, 1, Qt::AlignVCenter);
    row->addSpacing(updateBannerTextGap);
    row->addWidget(viewButton_, 0, Qt::AlignVCenter);
    connect(viewButton_, &QAbstractButton::clicked, this, [this] {
        // An empty callback turns the button into a no-op.
        if (open_) open_();
    });
    setVersion(version);
}

void UpdateBanner::setVersion(const QString& version) {
    version_ = version;
    announcement_->setText(QString::fromStdString(L10n::Update::available(version.toStdString())));
}

void UpdateBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel border on pixel centres, so it draws sharp and stays
    // inside the widget.
    const QPainterPath outline = RoundedBox{QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius}.path();
    painter.fillPath(outline, updateBannerFill.color());
    painter.setPen(QPen(Palette::signalGreen.withOpacity(0.7), 1));
    painter.drawPath(outline);
}

} // namespace grubin
