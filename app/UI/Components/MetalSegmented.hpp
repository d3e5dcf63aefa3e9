#pragma once

#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

#include "UI/Components/PressTravel.hpp"
#include "UI/Theme/Animation.hpp"

namespace grubin {

/// The widths of a selector's segments: each title's width plus padding (6 a side compact, 8
/// otherwise), and never narrower than 22 (compact) or 26 points.
std::vector<double> segmentWidths(const std::vector<double>& titleWidths, bool compact);

/// A one-of-several selector drawn as a strip of brushed-steel keys. The chosen segment holds a
/// dark sunken key, which slides and resizes to another segment with the travel spring when the
/// owner's selection changes. A click only proposes its segment through `selected`, every time;
/// options are indices into the titles, and a selection outside them shows no key. The widget's
/// frame holds the strip's shadow.
class MetalSegmented : public QWidget {
    Q_OBJECT

public:
    static constexpr double stripHeight = 22;
    static constexpr double dividerWidth = 1;
    static constexpr double marginSide = 2;
    static constexpr double marginTop = 1;
    static constexpr double marginBottom = 3;

    MetalSegmented(AnimationDriver& animations, QStringList titles, int selection, bool compact = false,
                   QWidget* parent = nullptr);

    const QStringList& titles() const { return titles_; }
    void setTitles(QStringList titles);
    bool isCompact() const { return compact_; }
    void setCompact(bool compact);

    /// The owner's selection.
    int selection() const { return selection_; }
    void setSelection(int selection);
    /// The segment that carries the key (follows the selection at once; the key slides after it).
    int shown() const { return shown_; }

    QRectF stripFrame() const;
    QRectF segmentFrame(int index) const;
    /// Where the key is drawn now, or an empty rectangle when there is none.
    QRectF keyFrame() const;
    double pressTravel(int index) const { return segments_[static_cast<std::size_t>(index)].press->travel(); }

    QSize sizeHint() const override;

Q_SIGNALS:
    void selected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Segment {
        std::unique_ptr<PressTravel> press;
        std::unique_ptr<AnimatedValue> on;
    };

    bool isValid(int index) const { return index >= 0 && index < titles_.size(); }
    int segmentAt(QPointF position) const;
    void rebuildSegments();
    void layoutSegments();
    void showSelection(bool animated);
    bool isAtRest() const;
    void paintStrip(QPainter& painter) const;
    void paintSegment(QPainter& painter, int index) const;

    AnimationDriver& animations_;
    QStringList titles_;
    bool compact_;
    int selection_;
    int shown_ = -1;
    int pressed_ = -1;
    std::vector<Segment> segments_;
    std::vector<QRectF> frames_;
    AnimatedValue keyLeft_;
    AnimatedValue keyRight_;
};

} // namespace grubin
