/*
 * Runs the cabinet of four pest tools. refresh rebuilds the whole view from the model, the clock's
 * now and the press state, attaches the press handlers and hands the records to the cabinet. Each
 * handler checks the model and the current press, raises its press flag, refreshes and posts a
 * delayed step. That step calls beforeExterminating and the model operation, then clears the flag.
 * The delayed steps hold the shared PressAnimation only weakly and the model only through its weak
 * reference. Once the tray is gone, a pending step can still run the model operation but no longer
 * changes the press state.
 */
#include "UI/Components/PestControlTray.hpp"

#include <QVBoxLayout>

#include "Model/AppModel.hpp"

namespace grubin {
namespace {

// The gust eases out to 1 over 0.16 s when shoo is pressed and back to 0 over 0.34 s after the
// shoo runs.
constexpr TimeInterval gustOut = 0.16;
constexpr TimeInterval gustBack = 0.34;

/// Runs `task` once after `delay` on the loop; nothing can cancel it, so a task outlives the tray
/// and reaches the model only through a `WeakRef`.
void postUncancellable(MainLoop& loop, TimeInterval delay, std::function<void()> task) {
    // The token is created before posting so that the task can capture the shared pointer to it.
    auto token = std::make_shared<TimerToken>();
    // The task keeps its own token, so the timer lives until it has run (or the loop is gone).
    *token = loop.postAfter(delay, [token, task = std::move(task)] { task(); });
}

} // namespace

/// The tray's short-lived press state, shared with the delayed steps, which reach it only while
/// the tray exists.
struct PestControlTray::PressAnimation {
    // Both values start at 0 and report every change through changed(), which forwards only while
    // onChange is set.
    PressAnimation(AnimationDriver& animations, std::function<void()> onChange)
        : discharge(animations, 0, [this] { changed(); }), gust(animations, 0, [this] { changed(); }),
          onChange(std::move(onChange)) {}

    // The extermination kind whose press is in flight; fire refuses another press while it is set.
    std::optional<Extermination> firing;
    bool uncorking = false;
    bool clapping = false;
    AnimatedValue discharge;
    AnimatedValue gust;
    std::function<void()> onChange;

    void changed() const {
        if (onChange) onChange();
    }
};

// press_ is built with a callback into this tray's refresh, which the destructor clears.
PestControlTray::PestControlTray(AppModel& model, std::function<void()> beforeExterminating,
                                 MainLoop& loop, AnimationDriver& animations, Clock clock, QWidget* parent)
    : QWidget(parent), model_(model), beforeExterminating_(std::move(beforeExterminating)), loop_(loop),
      clock_(CooldownClock::make(loop, std::move(clock))),
      press_(std::make_shared<PressAnimation>(animations, [this] { refresh(); })),
      cabinet_(new ToolCabinet(loop, animations, this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(cabinet_);
    refreshFollower_.emplace(model_, loop_, [this] { refresh(); });
    // The follower is emplaced first because this handler calls schedule on it.
    clockConnection_ = clock_->changed().connect([this] { refreshFollower_->schedule(); });
    refresh();
}

PestControlTray::~PestControlTray() {
    // Animation ticks and pending refreshes must not reach a tray being taken apart.
    press_->onChange = nullptr;
    refreshFollower_.reset();
}

PestControlPressState PestControlTray::pressState() const {
    // Captures the animated values as they stand at this instant.
    return {press_->firing, press_->uncorking, press_->clapping, press_->discharge.value(), press_->gust.value()};
}

void PestControlTray::refresh() {
    // The view is rebuilt whole and comes without actions. The slots follow pestControlTrayView's
    // order: shoo, the Extermination cases in EnumCases order, then the gourd, so slots 1 and 2
    // are bound to spray and fire in that order.
    view_ = pestControlTrayView(model_, clock_->now(), pressState());
    view_.tools[0].action = [this] { shoo(); };
    view_.tools[1].action = [this] { fire(Extermination::spray); };
    view_.tools[2].action = [this] { fire(Extermination::fire); };
    view_.tools[3].action = [this] { collect(); };
    cabinet_->setTools(view_.tools, view_.status, columns, gap);
    // The clock is told only when the deadlines change; trackedEnds_ starts empty, so the first
    // refresh always tracks.
    if (trackedEnds_ != view_.cooldownEnds) {
        trackedEnds_ = view_.cooldownEnds;
        clock_->track(view_.cooldownEnds);
    }
}

void PestControlTray::shoo() {
    PressAnimation& press = *press_;
    // A busy model or any press in flight blocks a new shoo.
    if (model_.isPestControlBusy() || press.firing || press.uncorking || press.clapping) return;
    if (model_.visibleGuests().value() <= 0) return;
    press.clapping = true;
    // The gust starts here. The delayed step runs after pressDelay (0.3 s), when the 0.16 s rise
    // has already finished.
    press.gust.animate(1, EasedMotion::easeIn(gustOut));
    refresh();
    std::weak_ptr<PressAnimation> weakPress = press_;
    // The step captures a weak model reference, a copy of the callback, the weak press state and
    // the loop's address, but not this tray.
    postUncancellable(loop_, pressDelay, [model = model_.weakRef(), before = beforeExterminating_, weakPress, loop = &loop_] {
        if (before) before();
        if (AppModel* owner = model.lock()) owner->shoo();
        const auto state = weakPress.lock();
        if (!state) return;
        state->clapping = false;
        // The gust jumps to -1 and, on a later turn of the loop, animates back to 0.
        state->gust.jump(-1);
        state->changed();
        loop->post([weakPress] {
            if (const auto later = weakPress.lock()) later->gust.animate(0, EasedMotion::easeOut(gustBack));
        });
    });
}

void PestControlTray::fire(Extermination kind) {
    PressAnimation& press = *press_;
    // Only one spray or fire press can be in flight; whether the model allows it is left to
    // canExterminate.
    if (press.firing || !model_.canExterminate(kind)) return;
    press.firing = kind;
    // The discharge reaches 1 over pressDelay, the same delay as the step that then drops it to 0.
    press.discharge.animate(1, EasedMotion::easeOut(pressDelay));
    refresh();
    std::weak_ptr<PressAnimation> weakPress = press_;
    postUncancellable(loop_, pressDelay, [model = model_.weakRef(), before = beforeExterminating_, weakPress, kind] {
        if (before) before();
        if (AppModel* owner = model.lock()) owner->exterminate(kind);
        const auto state = weakPress.lock();
        if (!state) return;
        state->firing.reset();
        state->discharge.jump(0);
        state->changed();
    });
}

void PestControlTray::collect() {
    PressAnimation& press = *press_;
    if (model_.isPestControlBusy() || press.firing || press.uncorking || press.clapping) return;
    // With no gourd use possible the press is ignored and no flag is raised.
    if (!model_.canUseGourd()) return;
    press.uncorking = true;
    // The gourd has no animated value; its glyph reads 1 from the uncorking flag alone.
    refresh();
    std::weak_ptr<PressAnimation> weakPress = press_;
    postUncancellable(loop_, pressDelay, [model = model_.weakRef(), before = beforeExterminating_, weakPress] {
        if (before) before();
        if (AppModel* owner = model.lock()) owner->useGourd();
        const auto state = weakPress.lock();
        if (!state) return;
        state->uncorking = false;
        state->changed();
    });
}

} // namespace grubin
