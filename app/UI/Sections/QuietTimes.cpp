/*
 * Builds the quiet-times card: two switches bound to settings, then a block with start and end
 * time buttons that open half-hour menus and seven weekday keys in the user's calendar order.
 * Every change goes through the model's update, and refresh then reads the settings back and
 * redraws the block, dimming and disabling it while quiet hours are off. dayShownOn_ keeps each
 * key's state from the last refresh so a click knows whether to remove or add its weekday.
 */
#include "UI/Sections/QuietTimes.hpp"

#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "Model/AppModel.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/MenuBar/ClosureMenuItem.hpp"
#include "UI/Sections/DimmedGroup.hpp"
#include "UI/Sections/HeadedCard.hpp"
#include "UI/Sections/LabeledSwitch.hpp"
#include "UI/Sections/QuietTimesReadout.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

constexpr int dayKeyMinimumWidth = 22;
// While quiet hours are off the times and days are drawn at half opacity.
constexpr double quietHoursFadedOpacity = 0.5;

QString quietText(const std::string& text) { return QString::fromStdString(text); }

// Lit keys are brass, unlit ones graphite.
GelButtonStyle quietKeyStyle(bool isLit) {
    return {isLit ? GelButtonStyle::Tint::brass : GelButtonStyle::Tint::graphite, true};
}

EngravedLabel* quietLabel(const QString& text) {
    return new EngravedLabel(text, Typeface::label(11.5), Palette::inkSecondary);
}

using QuietMember = bool& (*)(AppSettings&);

// Adapts the model's getter and setter for the settings field `member` points into to the binding
// a LabeledSwitch takes.
LabeledSwitch::Binding quietBinding(AppModel& model, QuietMember member) {
    const AppModel::SettingBinding<bool> binding = model.binding<bool>(member);
    return {binding.get, binding.set};
}

} // namespace

// The weekday order is worked out once here; a later change of the user's first weekday is not
// picked up by this widget.
QuietTimes::QuietTimes(AppModel& model, AnimationDriver& animations, const EnvironmentLookup& environment,
                       QWidget* parent)
    : QWidget(parent), model_(model), weekdays_(weekdayOrder(firstWeekdayOfUserCalendar(environment))) {
    auto* block = new QVBoxLayout(this);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(14);
    QVBoxLayout* stack = addHeadedCard(*block, quietText(L10n::Quiet::heading()));

    calls_ = new LabeledSwitch(animations, quietText(L10n::Quiet::calls()), quietText(L10n::Quiet::callsDetail()),
                               quietBinding(model_, [](AppSettings& s) -> bool& { return s.quiet.duringCalls; }));
    stack->addWidget(calls_);
    stack->addWidget(new GrooveDivider(false));
    hours_ = new LabeledSwitch(animations, quietText(L10n::Quiet::hours()), quietText(L10n::Quiet::hoursDetail()),
                               quietBinding(model_, [](AppSettings& s) -> bool& { return s.quiet.hours.isEnabled; }));
    stack->addWidget(hours_);

    hoursBlock_ = new QWidget;
    auto* hoursStack = new QVBoxLayout(hoursBlock_);
    hoursStack->setContentsMargins(2, 0, 0, 0);
    hoursStack->setSpacing(8);
    auto* times = new QHBoxLayout;
    times->setSpacing(8);
    // The time buttons start blank; refresh writes their times.
    start_ = new GelButton(animations, QString(), quietKeyStyle(false));
    end_ = new GelButton(animations, QString(), quietKeyStyle(false));
    // The next-day hint is shown only when refresh finds the end falls on the day after the start.
    nextDay_ = quietLabel(QStringLiteral("(") + quietText(L10n::Quiet::nextDay()) + QStringLiteral(")"));
    times->addWidget(quietLabel(quietText(L10n::Quiet::from())));
    times->addWidget(start_);
    times->addWidget(quietLabel(quietText(L10n::Quiet::to())));
    times->addWidget(end_);
    times->addWidget(nextDay_);
    times->addStretch(1);
    hoursStack->addLayout(times);
    // A choice may come after the page has gone; the model is still there.
    connect(start_, &QAbstractButton::clicked, this, [this] {
        // The current start is passed so its entry opens checked.
        showTimeMenu(model_.settings().quiet.hours.start, [&model = model_](std::int64_t minute) {
            model.update([minute](AppSettings& settings) { settings.quiet.hours.start = minute; });
        });
    });
    connect(end_, &QAbstractButton::clicked, this, [this] {
        showTimeMenu(model_.settings().quiet.hours.end, [&model = model_](std::int64_t minute) {
            model.update([minute](AppSettings& settings) { settings.quiet.hours.end = minute; });
        });
    });

    auto* days = new QHBoxLayout;
    days->setSpacing(5);
    // A key's position in dayKeys_ matches its weekday's position in weekdays_, and the click
    // handler carries that position.
    for (std::size_t index = 0; index < weekdays_.size(); ++index) {
        auto* key = new GelButton(animations, quietText(Formatters::weekdaySymbol(weekdays_[index])), quietKeyStyle(false));
        key->setMinimumWidth(dayKeyMinimumWidth);
        connect(key, &QAbstractButton::clicked, this, [this, index] { toggleDay(index); });
        dayKeys_[index] = key;
        days->addWidget(key);
    }
    // The warning appears only while no weekday is chosen.
    noDays_ = new EngravedLabel(quietText(L10n::Quiet::noDays()), Typeface::label(10.5), Palette::signalAmber);
    noDays_->setContentsMargins(4, 0, 0, 0);
    days->addWidget(noDays_);
    days->addStretch(1);
    hoursStack->addLayout(days);
    stack->addWidget(hoursBlock_);
    refresh();
}

// The switches redraw from their own bindings; the rest is redrawn from the quiet-hours settings
// read here.
void QuietTimes::refresh() {
    const QuietHours& quietHours = model_.settings().quiet.hours;
    calls_->refresh();
    hours_->refresh();
    hoursBlock_->setEnabled(quietHours.isEnabled);
    setGroupOpacity(*hoursBlock_, quietHours.isEnabled ? 1 : quietHoursFadedOpacity);
    start_->setText(quietText(timeButtonTitle(quietHours.start)));
    end_->setText(quietText(timeButtonTitle(quietHours.end)));
    nextDay_->setVisible(quietHoursEndNextDay(quietHours.start, quietHours.end));
    // The lit state is recorded here so the next click toggles from what the user sees.
    for (std::size_t index = 0; index < weekdays_.size(); ++index) {
        dayShownOn_[index] = quietHours.weekdays.contains(weekdays_[index]);
        dayKeys_[index]->setLook(quietKeyStyle(dayShownOn_[index]));
    }
    noDays_->setVisible(quietHours.weekdays.empty());
}

// Acts on the shown state rather than rereading the model: a lit key is removed, an unlit one
// added.
void QuietTimes::toggleDay(std::size_t index) {
    const std::int64_t weekday = weekdays_[index];
    const bool wasOn = dayShownOn_[index];
    // The weekday and the shown state are copied into the closure.
    model_.update([=](AppSettings& settings) {
        if (wasOn)
            settings.quiet.hours.weekdays.erase(weekday);
        else
            settings.quiet.hours.weekdays.insert(weekday);
    });
    // Redraws at once so the key's new look appears right after the click.
    refresh();
}

// Each entry's closure holds its own copy of `set` and its minute.
QMenu* QuietTimes::makeTimeMenu(std::int64_t selected, MinuteSetter set, QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (const TimeMenuEntry& entry : timeMenuEntries(selected)) {
        ClosureMenuItem* item =
            ClosureMenuItem::add(*menu, quietText(entry.title), [set, minute = entry.minute] { set(minute); });
        item->setCheckable(true);
        item->setChecked(entry.isMarked);
    }
    return menu;
}

// QPointer watches both the page and the menu, since either can be destroyed while exec runs its
// own event loop.
void QuietTimes::showTimeMenu(std::int64_t selected, MinuteSetter set) {
    const QPointer<QuietTimes> self(this);
    const QPointer<QMenu> menu = makeTimeMenu(selected, std::move(set), this);
    QAction* marked = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isChecked()) {
            marked = action;
            break;
        }
    }
    // Without a marked entry the menu opens with its top-left corner at the pointer.
    menu->exec(QCursor::pos(), marked);
    // The menu lives only while it is open; the page may have gone meanwhile, taking it along.
    if (!self) return;
    // The menu is parented to the page, so without this every opening would leave one more menu
    // alive until the page goes.
    delete menu.data();
    // Redraws the time buttons after a choice made in the menu.
    refresh();
}

} // namespace grubin
