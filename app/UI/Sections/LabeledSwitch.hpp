#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "UI/Theme/Animation.hpp"

namespace grubin {

class EngravedLabel;
class SkeuoSwitch;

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
                  QWidget* parent = nullptr);
    /// Shows the bound value again.
    void refresh();
    SkeuoSwitch& control() const { return *switch_; }
    QString title() const;

private:
    Binding isOn_;
    EngravedLabel* title_;
    SkeuoSwitch* switch_;
};

} // namespace grubin
