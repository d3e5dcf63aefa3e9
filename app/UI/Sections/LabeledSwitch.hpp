#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "UI/Theme/Animation.hpp"

namespace grubin {

class EngravedLabel;
class SkeuoSwitch;

/// Whether a switch's row can do anything on this desktop: an unavailable one (no service behind
/// it here) is shown disabled, with its reason as the explanation.
enum class SwitchAvailability { available, unavailable };

/// The position a row's switch shows for the value kept: an unavailable switch shows off, since
/// nothing here acts on it, while the kept value itself stays as it is.
bool shownSwitchValue(bool keptValue, SwitchAvailability availability);

/// The on/off row of the settings pages: a title, an optional explanation under it, and the
/// slide switch at the trailing edge, bound to a value it reads and writes.
class LabeledSwitch : public QWidget {
    Q_OBJECT

public:
    struct Binding {
        std::function<bool()> get;
        std::function<void(bool)> set;
    };

    LabeledSwitch(AnimationDriver& animations, const QString& title, const std::optional<QString>& detail, Binding isOn,
                  SwitchAvailability availability = SwitchAvailability::available, QWidget* parent = nullptr);
    /// Shows the bound value again, as `shownSwitchValue` has it.
    void refresh();
    SkeuoSwitch& control() const { return *switch_; }
    QString title() const;

private:
    bool shownValue() const;

    Binding isOn_;
    SwitchAvailability availability_;
    EngravedLabel* title_;
    SkeuoSwitch* switch_;
};

} // namespace grubin
