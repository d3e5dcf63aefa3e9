#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QWidget>

#include "Support/Localization/SystemLanguages.hpp"
#include "UI/Theme/Animation.hpp"

class QLabel;
class QMenu;

namespace grubin {

class AppModel;
class GelButton;
class LabeledSwitch;

/// The rules page's last block: quiet during calls, and quiet hours from a start to an end time
/// (chosen from half-hour menus) on chosen weekdays.
class QuietTimes : public QWidget {
    Q_OBJECT

public:
    using MinuteSetter = std::function<void(std::int64_t)>;

    /// `environment` tells which weekday the user's calendar starts with.
    /// The model outlives the view.
    QuietTimes(AppModel& model, AnimationDriver& animations,
               const EnvironmentLookup& environment = processEnvironment(), QWidget* parent = nullptr);
    void refresh();

    /// A new time menu: the 48 half hours, `selected` checked; choosing one calls `set`. The caller
    /// owns it.
    static QMenu* makeTimeMenu(std::int64_t selected, MinuteSetter set, QWidget* parent);

    LabeledSwitch& calls() const { return *calls_; }
    LabeledSwitch& hours() const { return *hours_; }
    /// The times and the weekday keys, dimmed and disabled while the quiet hours are off.
    QWidget& hoursBlock() const { return *hoursBlock_; }
    GelButton& startButton() const { return *start_; }
    GelButton& endButton() const { return *end_; }
    const QLabel& nextDayHint() const { return *nextDay_; }
    const QLabel& noDaysWarning() const { return *noDays_; }
    /// The weekday keys in calendar order, and their weekday numbers.
    const std::array<GelButton*, 7>& dayKeys() const { return dayKeys_; }
    const std::array<std::int64_t, 7>& weekdays() const { return weekdays_; }

private:
    void showTimeMenu(std::int64_t selected, MinuteSetter set);
    void toggleDay(std::size_t index);

    AppModel& model_;
    LabeledSwitch* calls_;
    LabeledSwitch* hours_;
    QWidget* hoursBlock_;
    GelButton* start_;
    GelButton* end_;
    QLabel* nextDay_;
    QLabel* noDays_;
    std::array<GelButton*, 7> dayKeys_{};
    std::array<std::int64_t, 7> weekdays_{};
    /// Whether each key was lit when the row was last shown; a click toggles from that.
    std::array<bool, 7> dayShownOn_{};
};

} // namespace grubin
