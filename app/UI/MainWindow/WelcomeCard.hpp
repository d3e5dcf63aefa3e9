#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/RuleEvaluation.hpp"
#include "Models/RuleKind.hpp"
#include "UI/Components/Card.hpp"
#include "UI/Sections/GeneralServices.hpp"

namespace grubin {

class AnimationDriver;
class AppModel;
class EngravedLabel;
class GelButton;
class LanguagePicker;
class LaunchAtLoginRow;

/// How close the Trash is to the user's rules, in one line: none while the Trash cannot be read
/// or has not been scanned, the triggered text once a rule is met, else the switched-on rule
/// with the largest progress (the earlier kind on a tie), shown below 100 percent.
std::optional<std::string> progressLine(bool needsTrashAccess, bool hasSnapshot, const RuleEvaluation& evaluation,
                                        const std::function<std::string(RuleKind)>& ruleSummary);
std::optional<std::string> progressLine(const AppModel& model);

/// The onboarding checklist on the overview page: the language, starting at login, a look at the
/// guests, the missing permissions and a done button that ends onboarding.
class WelcomeCard : public Card {
    Q_OBJECT

public:
    static constexpr double padding = 16;
    static constexpr double specimenSide = 56;

    /// `beginTrashAccessGuide` starts the guide to reading the Trash; `animations` outlives the card.
    /// The model outlives the view.
    WelcomeCard(AppModel& model, GeneralServices services, AnimationDriver& animations,
                std::function<void()> beginTrashAccessGuide, QWidget* parent = nullptr);

    /// Brings the progress line, the buttons and the rows up to the model.
    void refresh();

    /// The progress line as shown; hidden without one.
    EngravedLabel& progress() const { return *progress_; }
    GelButton& previewButton() const { return *preview_; }
    GelButton& trashAccessButton() const { return *trashAccess_; }
    GelButton& accessibilityButton() const { return *accessibility_; }
    GelButton& doneButton() const { return *done_; }

private:
    AppModel& model_;
    GeneralServices services_;
    LanguagePicker* languagePicker_;
    LaunchAtLoginRow* launchAtLogin_;
    EngravedLabel* progress_;
    GelButton* preview_;
    GelButton* trashAccess_;
    GelButton* accessibility_;
    GelButton* done_;
};

} // namespace grubin
