/*
 * Floats a small card near the bottom of the primary screen, naming the Trash folder that cannot
 * be read. The card goes away when access arrives, when the user closes it, or when the expiry
 * delay passes. TrashAccessGuide owns a panel window holding a TrashAccessCard. begin shows the
 * panel, subscribes to the access flag and schedules the placements and the expiry on the main
 * loop. Each scheduled callback holds a weak copy of alive_, which dies with the guide, so
 * callbacks that run later do nothing.
 */
#include "UI/Onboarding/TrashAccessGuide.hpp"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Model/PermissionReporting.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

/// Attempts to move the card beside the settings window, after each start of the guidance.
constexpr TimeInterval guidePlacementDelays[] = {0.8, 2.0};
constexpr int guideCardPadding = 14;
constexpr int guideCardSpacing = 12;
constexpr int guideCloseSide = 18;

// Builds the fixed square holding the application's window icon at iconSide; the label has no
// parent until the card's layout adopts it.
QLabel* guideIcon() {
    auto* icon = new QLabel;
    icon->setFixedSize(TrashAccessCard::iconSide, TrashAccessCard::iconSide);
    icon->setAlignment(Qt::AlignCenter);
    // Without an icon the square stays empty.
    const QIcon application = QGuiApplication::windowIcon();
    if (!application.isNull()) icon->setPixmap(application.pixmap(TrashAccessCard::iconSide));
    return icon;
}

} // namespace

TrashAccessCard::TrashAccessCard(const std::filesystem::path& unreadableFolder, std::function<void()> close,
                                       QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(guideCardPadding, guideCardPadding, guideCardPadding, guideCardPadding);
    row->setSpacing(guideCardSpacing);
    row->addWidget(guideIcon(), 0, Qt::AlignVCenter);

    auto* texts = new QWidget;
    // The fixed width makes a long folder path wrap onto more lines instead of widening the card.
    texts->setFixedWidth(textWidth);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new EngravedLabel(QString::fromStdString(L10n::Permission::folderTitle()), Typeface::title(15),
                                        Palette::ink, engraved(false)));
    body_ = new EngravedLabel(QString::fromStdString(L10n::Permission::folderBody(unreadableFolder.string())),
                              Typeface::label(11.5), Palette::inkSecondary);
    body_->setWordWrap(true);
    column->addWidget(body_);
    row->addWidget(texts, 0, Qt::AlignVCenter);

    // Flat, focusless and styled in the secondary ink colour, so only its glyph shows.
    closeButton_ = new QPushButton(QStringLiteral("\u2715"));
    closeButton_->setFixedSize(guideCloseSide, guideCloseSide);
    closeButton_->setFlat(true);
    closeButton_->setFocusPolicy(Qt::NoFocus);
    closeButton_->setCursor(Qt::PointingHandCursor);
    closeButton_->setAccessibleName(QString::fromStdString(L10n::Menu::close()));
    QFont glyph = font();
    glyph.setPointSizeF(11);
    glyph.setBold(true);
    closeButton_->setFont(glyph);
    closeButton_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                                    .arg(Palette::inkSecondary.color().name()));
    connect(closeButton_, &QPushButton::clicked, this, [close = std::move(close)] {
        if (close) close();
    });
    row->addWidget(closeButton_, 0, Qt::AlignTop);
}

QString TrashAccessCard::body() const { return body_->text(); }

void TrashAccessCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.save();
    // Clipping to the rounded outline keeps the paper background out of the corners, which the
    // translucent panel leaves see-through.
    painter.setClipPath(outline);
    PaperBackground::paint(painter, QRectF(rect()));
    painter.restore();
    painter.setPen(QPen(Palette::cardEdge.color(), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset lands the one-pixel edge on pixel centres inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

TrashAccessGuide::TrashAccessGuide(MainLoop& loop, std::filesystem::path unreadableFolder)
    : loop_(loop), unreadableFolder_(std::move(unreadableFolder)) {}

// Closing hides the panel and schedules its deletion. alive_ is then destroyed with the guide,
// expiring the weak copies held by callbacks already posted.
TrashAccessGuide::~TrashAccessGuide() { close(); }

void TrashAccessGuide::begin(const PermissionReporting& permissions) {
    // Access already granted means nothing is shown or scheduled. A repeated call reuses a panel
    // that is already shown and only raises it.
    if (permissions.hasTrashAccess().value()) return;
    show();

    std::weak_ptr<bool> alive = alive_;
    // The value replayed at subscription is false, else the guidance would not have begun.
    subscription_ = permissions.hasTrashAccess().subscribe([this, alive](const bool& granted) {
        if (!granted) return;
        // close resets subscription_, so it is posted to a later turn rather than run inside the
        // notification that triggered it.
        loop_.post([this, alive] {
            if (!alive.expired()) close();
        });
    });
    // Each delay schedules one placeBesideSystemSettings call; every begin appends more tokens to
    // placements_.
    for (const TimeInterval delay : guidePlacementDelays) {
        placements_.push_back(loop_.postAfter(delay, [this, alive] {
            if (!alive.expired()) placeBesideSystemSettings();
        }));
    }
    expiry_ = loop_.postAfter(expiryDelay, [this, alive] {
        if (!alive.expired()) close();
    });
}

void TrashAccessGuide::close() {
    expiry_ = {};
    subscription_ = {};
    // The token and subscription are released first, so even a close with no panel drops them.
    if (panel_ == nullptr) return;
    panel_->hide();
    // The close button that called this is inside the panel: the panel goes on a later turn.
    panel_.release()->deleteLater();
}

void TrashAccessGuide::show() {
    if (panel_ != nullptr) {
        panel_->raise();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // A frameless tool window that stays on top and is shown without taking focus, so it floats
    // over whatever the user is doing.
    auto panel = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                                        Qt::WindowDoesNotAcceptFocus);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    // The card keeps its light look whatever the desktop's theme.
    panel->setPalette(QPalette(Palette::inkSecondary.color(), Palette::cardEdge.color()));
    auto* layout = new QVBoxLayout(panel.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TrashAccessCard(unreadableFolder_, [this, alive] {
        if (!alive.expired()) close();
    }));
    panel->adjustSize();
    const QSize size = panel->sizeHint();
    panel->resize(size);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect visible = screen->availableGeometry();
        // The card is centred horizontally and sits bottomInset above the bottom of the available
        // area. With an area of 0,0,1920×1040 and a 400×100 card it goes to x 760, y 900. Without
        // a primary screen it is shown unmoved.
        panel->move(visible.x() + (visible.width() - size.width()) / 2,
                    visible.y() + visible.height() - bottomInset - size.height());
    }
    panel->show();
    panel->raise();
    panel_ = std::move(panel);
}

void TrashAccessGuide::placeBesideSystemSettings() {
    // No window on this desktop grants the access, so there is nothing to stand beside.
}

} // namespace grubin
