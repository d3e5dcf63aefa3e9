#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace grubin {

/// The desktop bin's window: a frameless, translucent top-level that sits just above the desktop
/// on every workspace, out of the task bar and the pager, and never takes the focus. It draws
/// the bin at its fullness level, moves with the pointer while pressed, and hands double clicks,
/// finished presses and right clicks to its owner. Without a compositor its alpha channel would
/// paint black, so it is then cut to the bin's half-opaque pixels. Main thread only.
class DesktopBinView final : public QWidget {
    Q_OBJECT

public:
    explicit DesktopBinView(QWidget* parent = nullptr);
    ~DesktopBinView() override;

    int fullness() const { return fullness_; }
    /// A different level repaints (and reshapes) the bin.
    void setFullness(int fullness);
    /// Whether the window is cut to the bin's shape (no compositor) or shows its alpha.
    void setShapedByAlpha(bool shaped);
    bool isShapedByAlpha() const { return isShapedByAlpha_; }

    /// Asks the window manager, before the window is mapped, to keep it below ordinary windows,
    /// on every workspace and out of the task bar and the pager.
    void requestDesktopPlacement();

    /// Called at the release of a press that could have moved the window.
    std::function<void()> onMoved;
    /// Called on a double click.
    std::function<void()> onOpen;
    /// Asked on a right press for a fresh menu, which the view shows and deletes on close; a
    /// null menu shows nothing.
    std::function<std::unique_ptr<QMenu>()> menuProvider;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void reshape();
    const QImage& picture();

    int fullness_ = 0;
    bool isShapedByAlpha_ = false;
    QImage picture_;
    /// Where in the window the press began, in logical pixels; none outside a press.
    std::optional<QPoint> dragOffset_;
};

} // namespace grubin
