#pragma once

#include <memory>

#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Support/Localization/SystemLanguages.hpp"
#include "UI/Components/PageView.hpp"
#include "UI/Theme/Animation.hpp"

namespace grubin {

class AppModel;
class ArrivalsAndLocations;
class QuietTimes;
class RuleList;

/// The rules page: the trash rules with their thresholds, the arrivals and Trash locations, and
/// the quiet times, stacked. Every control writes the settings at once.
class RulesSection : public PageView {
    Q_OBJECT

public:
    /// `loop` must outlive the page; `clock` is the wall clock of the next-wave line (the real one when empty); `environment`
    /// tells which weekday the user's calendar starts with.
    /// The model outlives the view.
    RulesSection(AppModel& model, MainLoop& loop, AnimationDriver& animations, Clock clock,
                 const EnvironmentLookup& environment = processEnvironment(), QWidget* parent = nullptr);

    void refresh() override;

    RuleList& ruleList() const { return *rules_; }
    ArrivalsAndLocations& arrivals() const { return *arrivals_; }
    QuietTimes& quietTimes() const { return *quiet_; }

private:
    RuleList* rules_;
    ArrivalsAndLocations* arrivals_;
    QuietTimes* quiet_;
};

} // namespace grubin
