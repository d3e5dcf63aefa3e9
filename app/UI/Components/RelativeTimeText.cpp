/*
 * Keeps a relative time label current. RelativeClock republishes the current time on a one-shot
 * timer that schedules the next one at every tick, and RelativeTimeText renders the formatted
 * distance between its date and that time. The label creates its clock when shown and destroys it
 * when hidden, so no timer runs while it is off screen. Without a clock, render reads the time
 * directly.
 */
#include "UI/Components/RelativeTimeText.hpp"

#include <cmath>

#include "Support/Formatting/Formatters.hpp"

namespace grubin {

TimeInterval RelativeClock::tickInterval(TimeInterval distance) {
    // Example: a moment 60 s ahead or behind gives 1 s; 120 s away gives 15 s.
    return std::fabs(distance) < nearDistance ? nearInterval : farInterval;
}

RelativeClock::RelativeClock(MainLoop& mainLoop, Clock currentTime)
    : mainLoop_(mainLoop), currentTime_(std::move(currentTime)), now_(currentTime_()) {}

void RelativeClock::track(Date date) {
    date_ = date;
    now_.set(currentTime_());
    schedule();
}

void RelativeClock::schedule() {
    // Cancelling first keeps at most one timer pending.
    timer_.cancel();
    hasPendingTick_ = false;
    if (!date_) return;
    const TimeInterval interval = tickInterval(date_->secondsSinceReferenceDate - now_.value().secondsSinceReferenceDate);
    // The main loop offers no tolerance for a one-shot timer; the tick is merely on time.
    std::weak_ptr<RelativeClock*> weakSelf = self_;
    hasPendingTick_ = true;
    timer_ = mainLoop_.postAfter(interval, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        RelativeClock& clock = **self;
        clock.hasPendingTick_ = false;
        // Publishing the new time lets subscribers render; the reschedule then picks its cadence
        // from the new distance.
        clock.now_.set(clock.currentTime_());
        clock.schedule();
    });
}

RelativeTimeText::RelativeTimeText(MainLoop& mainLoop, Clock currentTime, Date date, Phrase phrase, const QFont& font,
                                   const QColor& color, QWidget* parent)
    : EngravedLabel(QString(), font, color, std::nullopt, parent), mainLoop_(mainLoop),
      currentTime_(std::move(currentTime)), date_(date), phrase_(std::move(phrase)) {
    render();
}

RelativeTimeText::~RelativeTimeText() = default;

void RelativeTimeText::setDate(Date date) {
    date_ = date;
    if (clock_) clock_->track(date_);
    render();
}

void RelativeTimeText::showEvent(QShowEvent* event) {
    EngravedLabel::showEvent(event);
    if (clock_) return;
    clock_ = std::make_unique<RelativeClock>(mainLoop_, currentTime_);
    // The subscription comes before track, so the time track sets reaches render.
    tick_ = clock_->now().subscribe([this](const Date&) { render(); });
    clock_->track(date_);
}

void RelativeTimeText::hideEvent(QHideEvent* event) {
    EngravedLabel::hideEvent(event);
    // The connection is dropped before the clock that owns the observable is destroyed.
    tick_.reset();
    clock_.reset();
}

void RelativeTimeText::render() {
    // Uses the clock's last published time while shown, and the current time otherwise.
    const Date now = clock_ ? clock_->now().value() : currentTime_();
    const std::string relative = Formatters::relative(date_, now);
    setText(QString::fromStdString(phrase_ ? phrase_(relative) : relative));
}

} // namespace grubin
