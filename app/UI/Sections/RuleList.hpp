#pragma once

#include <array>
#include <memory>

#include <QWidget>

#include "Models/RuleKind.hpp"
#include "UI/Theme/Animation.hpp"

namespace grubin {

class AppModel;
class EngravedLabel;
class GelButton;
class IndicatorLamp;
class SkeuoSwitch;
class ThresholdEditor;

/// A rule's five-point bar of how far the Trash has come towards the threshold: brass, amber from
/// 0.7, red from 1; faded while the rule is off.
class RuleProgressBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 5;

    explicit RuleProgressBar(QWidget* parent = nullptr);
    void setProgress(double progress, bool isEnabled);
    double progress() const { return progress_; }
    bool isRuleEnabled() const { return isEnabled_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double progress_ = 0;
    bool isEnabled_ = true;
};

/// The note of the age rule while the desktop removes Trash items after some days; with a
/// threshold the Trash can never reach, an amber lamp and a button that sets the longest
/// reachable one.
class DesktopRetentionNote : public QWidget {
    Q_OBJECT

public:
    /// The model outlives the view.
    DesktopRetentionNote(AppModel& model, AnimationDriver& animations, QWidget* parent = nullptr);
    void refresh();
    bool isTooLong() const { return tooLong_; }
    const EngravedLabel& text() const { return *text_; }
    GelButton& fixButton() const { return *fix_; }

private:
    AppModel& model_;
    bool tooLong_ = false;
    IndicatorLamp* lamp_;
    EngravedLabel* text_;
    GelButton* fix_;
};

/// One rule's card: lamp, title, current value and switch, the progress bar, the threshold editor
/// and, for the age rule, the desktop's retention note.
class RuleRow : public QWidget {
    Q_OBJECT

public:
    /// The model outlives the view.
    RuleRow(AppModel& model, RuleKind kind, AnimationDriver& animations, QWidget* parent = nullptr);
    void refresh();

    RuleKind kind() const { return kind_; }
    const IndicatorLamp& lamp() const { return *lamp_; }
    const EngravedLabel& title() const { return *title_; }
    const EngravedLabel& currentValue() const { return *current_; }
    SkeuoSwitch& ruleSwitch() const { return *switch_; }
    const RuleProgressBar& progressBar() const { return *bar_; }
    ThresholdEditor& editor() const { return *editor_; }
    /// Only the age rule has one.
    DesktopRetentionNote* retentionNote() const { return retentionNote_; }

private:
    void flip(bool isOn);

    AppModel& model_;
    RuleKind kind_;
    IndicatorLamp* lamp_;
    EngravedLabel* title_;
    EngravedLabel* current_;
    SkeuoSwitch* switch_;
    RuleProgressBar* bar_;
    ThresholdEditor* editor_;
    QWidget* editorRow_;
    DesktopRetentionNote* retentionNote_ = nullptr;
    QWidget* retentionRow_ = nullptr;
};

/// The rules page's first block: its subtitle and one card per trash rule.
class RuleList : public QWidget {
    Q_OBJECT

public:
    /// The model outlives the view.
    RuleList(AppModel& model, AnimationDriver& animations, QWidget* parent = nullptr);
    void refresh();
    RuleRow& row(RuleKind kind) const { return *rows_[static_cast<std::size_t>(kind)]; }

private:
    std::array<RuleRow*, 4> rows_{};
};

} // namespace grubin
