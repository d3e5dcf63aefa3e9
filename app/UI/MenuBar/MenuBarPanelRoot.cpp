/*
 * Hosts the panel's content below the arrow strip and paints the card behind it: a leather band on
 * top and paper beneath, both clipped to the panel's shape, then a thin dark outline.
 * `followLanguage` runs through ModelRefresh after model changes and rebuilds the content view
 * only when the language setting differs. The controller reads `fittingHeight` to size the window
 * and calls `setArrowX` to point the arrow.
 */
#include "UI/MenuBar/MenuBarPanelRoot.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "Model/AppModel.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Theme/Palette.hpp"

namespace grubin {

MenuBarPanelRoot::MenuBarPanelRoot(AppModel& model, const MenuBarPanelServices& services,
                                   double arrowX, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), model_(model), services_(services), arrowX_(arrowX), dismiss_(std::move(dismiss)),
      language_(model_.settings().general.language) {
    setFixedWidth(int(PanelMetrics::width));
    auto* layout = new QVBoxLayout(this);
    // The top margin keeps the content clear of the arrow's height.
    layout->setContentsMargins(0, int(PanelMetrics::arrowHeight), 0, 0);
    layout->setSpacing(0);
    buildContent();
    follower_ = std::make_unique<ModelRefresh>(model_, *services_.mainLoop, [this] { followLanguage(); });
}

MenuBarPanelRoot::~MenuBarPanelRoot() = default;

void MenuBarPanelRoot::buildContent() {
    // The same dismiss callback is handed to each rebuilt content, so it still closes this panel.
    content_ = new MenuBarContentView(model_, services_, dismiss_, this);
    layout()->addWidget(content_);
}

void MenuBarPanelRoot::followLanguage() {
    const AppLanguage language = model_.settings().general.language;
    // `language_` is set at construction, so changes to other settings return here.
    if (language == language_) return;
    language_ = language;
    // The old content may be the sender of the change; it goes once its event is over.
    content_->hide();
    layout()->removeWidget(content_);
    content_->deleteLater();
    buildContent();
}

int MenuBarPanelRoot::fittingHeight() const {
    QLayout* rootLayout = layout();
    rootLayout->activate();
    // At the fixed panel width, height-for-width counts labels that wrap; a result of 0 or -1
    // falls back to the size hint.
    const int forWidth = rootLayout->hasHeightForWidth() ? rootLayout->totalHeightForWidth(int(PanelMetrics::width)) : -1;
    const double height = forWidth > 0 ? forWidth : rootLayout->totalSizeHint().height();
    return int(std::ceil(height));
}

void MenuBarPanelRoot::setArrowX(double arrowX) {
    arrowX_ = arrowX;
    update();
}

void MenuBarPanelRoot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    const QPainterPath outline = shape().path(frame);
    painter.save();
    painter.setClipPath(outline);
    LeatherPanel::paint(painter, QRectF(0, 0, frame.width(), PanelMetrics::leatherBand), 0, 0);
    PaperBackground::paint(painter, QRectF(0, PanelMetrics::leatherBand, frame.width(),
                                           std::max(0.0, frame.height() - PanelMetrics::leatherBand)));
    painter.restore();
    painter.setPen(QPen(black(0.55), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-pixel pen on a pixel row, so the line stays crisp instead
    // of spreading over two.
    painter.drawPath(shape().path(frame.adjusted(0.5, 0.5, -0.5, -0.5)));
}

} // namespace grubin
