#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace grubin {

/// The paper page: tiled paper with a vignette that darkens the far edges of large pages. As a
/// widget it is a container whose children lie on the paper.
class PaperBackground : public QWidget {
    Q_OBJECT

public:
    explicit PaperBackground(QWidget* parent = nullptr) : QWidget(parent) {}
    static void paint(QPainter& painter, const QRectF& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The dashed thread of a leather panel, lying in a groove.
struct Stitching {
    double inset = 0;
    double cornerRadius = 0;

    void paint(QPainter& painter, const QRectF& frame) const;
};

/// Stitched leather lit from above. It does not clip itself to any outline.
class LeatherPanel : public QWidget {
    Q_OBJECT

public:
    LeatherPanel(double stitchInset, double cornerRadius, QWidget* parent = nullptr)
        : QWidget(parent), stitchInset_(stitchInset), cornerRadius_(cornerRadius) {}
    static void paint(QPainter& painter, const QRectF& frame, double stitchInset, double cornerRadius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double stitchInset_;
    double cornerRadius_;
};

/// Walnut, darkening downward and toward its trailing edge.
class WalnutPanel : public QWidget {
    Q_OBJECT

public:
    explicit WalnutPanel(QWidget* parent = nullptr) : QWidget(parent) {}
    static void paint(QPainter& painter, const QRectF& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// An engraved line: a dark cut with a light lip below it, always 2 points high.
class GrooveDivider : public QWidget {
    Q_OBJECT

public:
    static constexpr double thickness = 2;

    explicit GrooveDivider(bool onDark = false, QWidget* parent = nullptr);
    static void paint(QPainter& painter, const QRectF& frame, bool onDark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool onDark_;
};

/// A brass screw with its slot turned by `angle` degrees; its light lip falls half a point below.
class ScrewHead : public QWidget {
    Q_OBJECT

public:
    static constexpr double lipOffset = 0.5;

    ScrewHead(double size, double angle, QWidget* parent = nullptr);
    /// The slot's width and height for a screw of `size`.
    static QSizeF slotSize(double size);
    static void paint(QPainter& painter, QPointF centre, double size, double angle);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
    double angle_;
};

} // namespace grubin
