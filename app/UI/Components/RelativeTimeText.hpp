#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"
#include "UI/Components/EngravedLabel.hpp"

namespace grubin {

/// The current time republished on a one-shot timer while it tracks a moment: every second near
/// the moment, every 15 s farther away, the cadence chosen again at every tick. At most one timer
/// is pending; it holds the clock weakly and goes with it.
class RelativeClock {
public:
    static constexpr TimeInterval nearDistance = 90;
    static constexpr TimeInterval nearInterval = 1;
    static constexpr TimeInterval farInterval = 15;

    /// The interval to the next tick for a moment `distance` seconds from now, either way.
    static TimeInterval tickInterval(TimeInterval distance);
    /// How late a tick may be: a fifth of its interval.
    static TimeInterval tickTolerance(TimeInterval interval) { return 0.2 * interval; }

    RelativeClock(MainLoop& mainLoop, Clock currentTime);
    RelativeClock(const RelativeClock&) = delete;
    RelativeClock& operator=(const RelativeClock&) = delete;

    const Observable<Date>& now() const { return now_; }
    /// Starts (or restarts) tracking `date`.
    void track(Date date);
    bool hasPendingTick() const { return hasPendingTick_; }

private:
    void schedule();

    MainLoop& mainLoop_;
    Clock currentTime_;
    Observable<Date> now_;
    std::optional<Date> date_;
    TimerToken timer_;
    bool hasPendingTick_ = false;
    std::shared_ptr<RelativeClock*> self_ = std::make_shared<RelativeClock*>(this);
};

/// A moment told relative to now in the interface language, inside the caller's phrase, kept
/// current while it is shown. Its clock exists only while the text is on screen.
class RelativeTimeText : public EngravedLabel {
    Q_OBJECT

public:
    using Phrase = std::function<std::string(const std::string& relative)>;

    RelativeTimeText(MainLoop& mainLoop, Clock currentTime, Date date, Phrase phrase, const QFont& font,
                     const QColor& color, QWidget* parent = nullptr);
    ~RelativeTimeText() override;
    void setDate(Date date);
    const RelativeClock* clock() const { return clock_.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();

    MainLoop& mainLoop_;
    Clock currentTime_;
    Date date_;
    Phrase phrase_;
    std::unique_ptr<RelativeClock> clock_;
    Connection tick_;
};

} // namespace grubin
