#pragma once

#include <QRectF>
#include <QWidget>

#include <optional>

#include "UI/Theme/Animation.hpp"

class QPainter;
class QHBoxLayout;

namespace grubin {

/// A small brass plate held by two screws, its content right after the first screw. Unlit it is
/// dull brass; lit, polished three-tone brass covers it. The widget's frame holds the plate's
/// shadow.
class BrassPlate : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 4;
    static constexpr double screwSize = 6;
    static constexpr int marginSide = 3;
    static constexpr int marginTop = 2;
    static constexpr int marginBottom = 5;

    BrassPlate(AnimationDriver& animations, bool isLit, QWidget* parent = nullptr);

    bool isLit() const { return lit_; }
    /// With a motion the polished brass fades in or out over the dull.
    void setLit(bool isLit, std::optional<Motion> motion = std::nullopt);
    double litAmount() const { return litAmount_.value(); }

    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    QRectF plateFrame() const;

    /// The plate in `plateFrame`, its polished brass at `litAmount`, with its screws.
    static void paint(QPainter& painter, const QRectF& plateFrame, double litAmount);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool lit_;
    AnimatedValue litAmount_;
    QHBoxLayout* layout_;
    QWidget* content_ = nullptr;
};

} // namespace grubin
