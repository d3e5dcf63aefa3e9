#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;
class QVBoxLayout;

namespace grubin {

/// A paper card: its content padded on every side, on card stock with a soft shadow two points
/// below. The widget's frame holds the shadow round the card.
class Card : public QWidget {
    Q_OBJECT

public:
    static constexpr double defaultPadding = 12;
    static constexpr double cornerRadius = 7;
    static constexpr int marginSide = 5;
    static constexpr int marginTop = 3;
    static constexpr int marginBottom = 7;

    explicit Card(double padding = defaultPadding, QWidget* parent = nullptr);

    /// Puts `content` on the card, in place of any content before.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    /// The card itself, inside the shadow's room.
    QRectF cardFrame() const;

    static void paint(QPainter& painter, const QRectF& cardFrame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};

} // namespace grubin
