#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Infestation/InfestationPhase.hpp"
#include "Models/RuleKind.hpp"

class QMenu;

namespace grubin {

class AnimationDriver;
class AppModel;
class EngravedLabel;
class GelButton;
class IndicatorLamp;
class RelativeTimeText;

/// Which two buttons the house card shows in a phase: the preview button ends a running preview,
/// else starts one; the second resumes a pause, else opens the pause menu.
struct HouseCardControls {
    bool endsPreview = false;
    bool resumes = false;

    friend bool operator==(const HouseCardControls&, const HouseCardControls&) = default;
};
HouseCardControls houseCardControls(const InfestationPhase& phase);

/// The met rules, one summary a line, in rule order; empty when none is met.
std::string metRulesText(const std::vector<RuleKind>& metKinds, const std::function<std::string(RuleKind)>& ruleSummary);

/// A new pause menu: one item per pause length, in order, each pausing the model for its
/// length. The caller owns the menu; the model outlives it.
std::unique_ptr<QMenu> makePauseMenu(AppModel& model);

/// The overview's summary of the infestation: the status sentence beside its lamp, when the next
/// wave comes, the met rules in red, and the preview and pause (or resume) buttons.
class HouseCard : public QWidget {
    Q_OBJECT

public:
    /// `mainLoop` and `animations` outlive the card; `clock` is the wall clock of the next-wave time.
    /// The model outlives the view.
    HouseCard(AppModel& model, MainLoop& mainLoop, AnimationDriver& animations, Clock clock,
              QWidget* parent = nullptr);

    void refresh();
    /// Pops the pause menu up at the pointer and returns once it closes.
    void showPauseMenu();

    IndicatorLamp& lamp() const { return *lamp_; }
    EngravedLabel& status() const { return *status_; }
    RelativeTimeText& nextWave() const { return *nextWave_; }
    EngravedLabel& metRules() const { return *metRules_; }
    GelButton& previewButton() const { return *preview_; }
    GelButton& pauseButton() const { return *pause_; }
    GelButton& resumeButton() const { return *resume_; }

private:
    AppModel& model_;
    IndicatorLamp* lamp_;
    EngravedLabel* status_;
    RelativeTimeText* nextWave_;
    EngravedLabel* metRules_;
    GelButton* preview_;
    GelButton* pause_;
    GelButton* resume_;
    std::optional<Date> shownNextWave_;
};

} // namespace grubin
