#pragma once

#include <memory>
#include <optional>

#include "Foundation/MainLoop.hpp"
#include "UI/Components/PageView.hpp"
#include "UI/Sections/GeneralServices.hpp"

class QBoxLayout;

namespace grubin {

class AnimationDriver;
class AppModel;
class Card;
class TrashAccessBanner;
class HouseCard;
class LedgerCard;
class OverviewGuestsCard;
class OverviewRulesCard;
class PestControlGuide;
class TrashContentsCard;
class TrashStatusView;
class WelcomeCard;
struct MainNavigation;

/// The dashboard of the house, the main window's first page: its own header, the welcome
/// checklist until onboarding is done, the banner while the Trash cannot be read, the Trash
/// meter beside (or, on a narrow page, above) the house and guests cards, the Trash's contents
/// while it holds items, the rules, the pest-control guide and the ledger. A model change
/// refreshes every card in place; cards that come and go are shown or hidden, never rebuilt.
class OverviewPage : public PageView {
    Q_OBJECT

public:
    /// From this page width on, the meter stands beside the house and guests cards.
    static constexpr double twoColumnWidth = 640;
    static constexpr double meterWidth = 330;

    /// One column below 640 points, and wherever the meter at its natural width and the cards
    /// at their narrowest (`twoColumnMinimum`) would not fit side by side, so nothing is cut off.
    static bool stacksColumns(double pageWidth, double twoColumnMinimum = 0) {
        return pageWidth < twoColumnWidth || pageWidth < twoColumnMinimum;
    }

    /// `navigation`, `mainLoop` and `animations` outlive the page.
    /// The model outlives the view.
    OverviewPage(AppModel& model, MainNavigation& navigation, MainLoop& mainLoop,
                 AnimationDriver& animations, GeneralServices services, QWidget* parent = nullptr);
    ~OverviewPage() override;

    void refresh() override;
    void setPageWidth(double pageWidth) override;
    double pageWidth() const { return pageWidth_; }
    bool stacksColumns() const;
    /// Pops the house card's pause menu up at the pointer; returns once it closes.
    void showPauseMenu();

    WelcomeCard& welcomeCard() const { return *welcome_; }
    TrashAccessBanner& trashAccessBanner() const { return *banner_; }
    Card& meterCard() const { return *meterCard_; }
    TrashStatusView& trashStatus() const { return *trashStatus_; }
    HouseCard& houseCard() const { return *house_; }
    OverviewGuestsCard& guestsCard() const { return *guests_; }
    Card& contentsCard() const { return *contentsCard_; }
    OverviewRulesCard& rulesCard() const { return *rules_; }
    PestControlGuide& pestControlGuide() const { return *guide_; }
    LedgerCard& ledgerCard() const { return *ledger_; }

private:
    void arrangeStatusBlock();
    void beginTrashAccessGuide();

    AppModel& model_;
    GeneralServices services_;
    double pageWidth_ = 780;
    std::optional<bool> arrangedStacked_;
    WelcomeCard* welcome_;
    TrashAccessBanner* banner_;
    QBoxLayout* statusBlock_;
    Card* meterCard_;
    TrashStatusView* trashStatus_;
    QWidget* summaryCards_;
    HouseCard* house_;
    OverviewGuestsCard* guests_;
    Card* contentsCard_;
    TrashContentsCard* contents_;
    OverviewRulesCard* rules_;
    PestControlGuide* guide_;
    LedgerCard* ledger_;
};

} // namespace grubin
