#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class QWidget;

namespace grubin {

class LiveSpecimenView;

/// Whether live specimens may animate: their host is shown and its window is on screen, not
/// minimised and exposed.
bool specimensMayAnimate(bool hostVisible, bool windowExposed, bool windowMinimized);

/// One 15-frames-a-second timer for every live specimen of a page, so a page of eight specimens
/// wakes once per frame. It runs only while the watched host is shown in an exposed window that
/// is not minimised, and moves only the specimens in sight; the views it drives run no timer of
/// their own. Main thread only.
class SpecimenFrameClock : public QObject {
    Q_OBJECT

public:
    static constexpr int frameInterval = 67;

    /// Follows `host`'s showing and hiding, its window's minimising and exposure.
    explicit SpecimenFrameClock(QWidget& host);
    ~SpecimenFrameClock() override;

    /// `view` takes its frames from this clock from now on.
    void drive(LiveSpecimenView& view);
    bool isRunning() const { return timer_.isActive(); }
    /// Frames drawn since the clock was made, summed over its views.
    long long framesDrawn() const { return framesDrawn_; }
    /// One frame for every view in sight; the timer calls it.
    void tick();
    /// Reads the host's state again and starts or stops the timer.
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();

    QWidget& host_;
    QPointer<QObject> watchedWindow_;
    QPointer<QObject> watchedHandle_;
    std::vector<QPointer<LiveSpecimenView>> views_;
    QTimer timer_;
    long long framesDrawn_ = 0;
};

} // namespace grubin
