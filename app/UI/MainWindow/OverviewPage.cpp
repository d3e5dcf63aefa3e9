/*
 * Builds the overview page as a vertical stack of cards and keeps it in step with the model. The
 * constructor creates every card once; refresh shows or hides the welcome card, the trash-access
 * banner and the contents card from model state and refreshes the others. The status block puts
 * the meter card beside, or above, the house and guests cards; arrangeStatusBlock relays it out
 * only when the stacking decision flips, and that decision rests on the page width and on the
 * cards' size hints, so both setPageWidth and refresh call it. The welcome card and the banner
 * both start the trash access guide through the services.
 */
#include "UI/MainWindow/OverviewPage.hpp"

#include <QBoxLayout>

#include "Model/AppModel.hpp"
#include "Platform/Permissions/PermissionCenter.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/Card.hpp"
#include "UI/Components/PestControlGuide.hpp"
#include "UI/MainWindow/HouseCard.hpp"
#include "UI/MainWindow/MainNavigation.hpp"
#include "UI/MainWindow/OverviewCards.hpp"
#include "UI/Components/PageLayout.hpp"
#include "UI/MainWindow/WelcomeCard.hpp"
#include "UI/Onboarding/TrashAccessGuide.hpp"
#include "UI/Sections/LedgerCard.hpp"
#include "UI/TrashViews/TrashAccessBanner.hpp"
#include "UI/TrashViews/TrashContentsCard.hpp"
#include "UI/TrashViews/TrashStatusView.hpp"

namespace grubin {

namespace {

constexpr double overviewCardPadding = 14;
constexpr double overviewMeterPadding = 16;
constexpr int overviewPageSpacing = 18;
constexpr int overviewStackedSpacing = 14;

Card* overviewCard(QWidget* content, double padding = overviewCardPadding) {
    auto* card = new Card(padding);
    card->setContent(content);
    return card;
}

bool overviewShowsContents(const AppModel& model) {
    const std::optional<TrashSnapshot>& snapshot = model.snapshot();
    // No snapshot yet, a denied home trash or no largest items all hide the contents card.
    return snapshot && !snapshot->isHomeTrashDenied && !snapshot->largestItems.empty();
}

} // namespace

OverviewPage::OverviewPage(AppModel& model, MainNavigation& navigation, MainLoop& mainLoop,
                           AnimationDriver& animations, GeneralServices services, QWidget* parent)
    : PageView(parent), model_(model), services_(std::move(services)) {
    // The house card and the guide are always handed a callable clock, the system's when none was
    // given.
    if (!services_.clock) services_.clock = [] { return Date::systemNow(); };
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(overviewPageSpacing);

    page->addWidget(new PageLayout(QString::fromStdString(L10n::Section::overview()),
                                   QString::fromStdString(L10n::App::tagline()), nullptr));

    welcome_ = new WelcomeCard(model_, services_, animations, [this] { beginTrashAccessGuide(); });
    page->addWidget(welcome_);
    banner_ = new TrashAccessBanner(model_, mainLoop, animations, [this] { beginTrashAccessGuide(); });
    page->addWidget(banner_);

    // The status block's widget joins the page here, but its layout stays empty until
    // arrangeStatusBlock places the meter and summary cards in it.
    auto* statusBlock = new QWidget;
    statusBlock_ = new QBoxLayout(QBoxLayout::TopToBottom, statusBlock);
    statusBlock_->setContentsMargins(0, 0, 0, 0);
    trashStatus_ = new TrashStatusView(model_, mainLoop, animations, meterWidth, true);
    meterCard_ = overviewCard(trashStatus_, overviewMeterPadding);
    house_ = new HouseCard(model_, mainLoop, animations, services_.clock);
    guests_ = new OverviewGuestsCard(model_, navigation, animations);
    summaryCards_ = new QWidget;
    auto* summary = new QVBoxLayout(summaryCards_);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(overviewStackedSpacing);
    summary->addWidget(overviewCard(house_));
    summary->addWidget(overviewCard(guests_));
    page->addWidget(statusBlock);

    contents_ = new TrashContentsCard(model_, mainLoop, animations, pageWidth_);
    contentsCard_ = overviewCard(contents_);
    page->addWidget(contentsCard_);
    rules_ = new OverviewRulesCard(model_, navigation, animations);
    page->addWidget(overviewCard(rules_));
    guide_ = new PestControlGuide(model_, mainLoop, animations, services_.clock,
                                  [&navigation] { navigation.section.set(MainSection::pestControl); });
    page->addWidget(overviewCard(guide_));
    ledger_ = new LedgerCard(model_, pageWidth_);
    page->addWidget(overviewCard(ledger_));
    // Height beyond the cards' own stays below the last card instead of stretching one.
    page->addStretch(1);

    // Fills the status block before the first refresh.
    arrangeStatusBlock();
    refresh();
}

OverviewPage::~OverviewPage() = default;

void OverviewPage::refresh() {
    const bool welcomes = !model_.settings().general.hasCompletedOnboarding;
    // The welcome card is refreshed only while it is shown.
    if (welcomes) welcome_->refresh();
    welcome_->setVisible(welcomes);
    banner_->setVisible(model_.needsTrashAccess());
    house_->refresh();
    guests_->refresh();
    contentsCard_->setVisible(overviewShowsContents(model_));
    rules_->refresh();
    ledger_->refresh();
    // New texts may widen the cards past the room for two columns.
    arrangeStatusBlock();
}

void OverviewPage::setPageWidth(double pageWidth) {
    // An unchanged width returns early, so repeated notifications cost nothing.
    if (pageWidth == pageWidth_) return;
    pageWidth_ = pageWidth;
    arrangeStatusBlock();
    contents_->setPageWidth(pageWidth);
    guide_->setPageWidth(pageWidth);
    ledger_->setPageWidth(pageWidth);
}

bool OverviewPage::stacksColumns() const {
    // Two columns need the meter's preferred width, the spacing and the summary cards' minimum,
    // e.g. 320 + 18 + 300 = 638; that minimum and the page width go to the two-argument
    // stacksColumns.
    const double twoColumnMinimum = meterCard_->sizeHint().width() + overviewPageSpacing +
                                    summaryCards_->minimumSizeHint().width();
    return stacksColumns(pageWidth_, twoColumnMinimum);
}

void OverviewPage::arrangeStatusBlock() {
    const bool stacked = stacksColumns();
    // Nothing is relaid out unless the decision changed since the last arrangement.
    if (arrangedStacked_ == stacked) return;
    arrangedStacked_ = stacked;
    while (statusBlock_->count() > 0) delete statusBlock_->takeAt(0);
    if (stacked) {
        // One column: the meter spans the page, the house and guests cards below it.
        statusBlock_->setDirection(QBoxLayout::TopToBottom);
        statusBlock_->setSpacing(overviewStackedSpacing);
        // Preferred lets the meter spread across the page; the two-column branch fixes it at its
        // hint width instead.
        meterCard_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        statusBlock_->addWidget(meterCard_);
        statusBlock_->addWidget(summaryCards_);
    } else {
        // Two columns: the meter at its natural width, the cards taking the rest of the row.
        statusBlock_->setDirection(QBoxLayout::LeftToRight);
        statusBlock_->setSpacing(overviewPageSpacing);
        meterCard_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        statusBlock_->addWidget(meterCard_, 0, Qt::AlignTop);
        // Stretch 1 gives the summary cards all the row's spare width.
        statusBlock_->addWidget(summaryCards_, 1, Qt::AlignTop);
    }
}

void OverviewPage::showPauseMenu() { house_->showPauseMenu(); }

void OverviewPage::beginTrashAccessGuide() {
    // Without both a permissions centre and a guide the request does nothing.
    if (services_.permissions != nullptr && services_.trashAccessGuide != nullptr)
        services_.trashAccessGuide->begin(*services_.permissions);
}

} // namespace grubin
