/*
 * Stacks the rules page from three blocks: the rule cards, the arrivals and Trash locations, and
 * the quiet times. It passes them the shared model, animation driver, main loop, clock and
 * environment. refresh calls the refresh of each block in turn.
 */
#include "UI/Sections/RulesSection.hpp"

#include <QVBoxLayout>

#include "UI/Sections/ArrivalsAndLocations.hpp"
#include "UI/Sections/QuietTimes.hpp"
#include "UI/Sections/RuleList.hpp"

namespace grubin {

namespace {

constexpr int rulesBlockSpacing = 18;

} // namespace

RulesSection::RulesSection(AppModel& model, MainLoop& loop, AnimationDriver& animations, Clock clock,
                           const EnvironmentLookup& environment, QWidget* parent)
    : PageView(parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(rulesBlockSpacing);
    rules_ = new RuleList(model, animations);
    // An empty clock is replaced by the system clock before ArrivalsAndLocations receives it, so
    // that block always has a clock to call.
    if (!clock) clock = [] { return Date::systemNow(); };
    arrivals_ = new ArrivalsAndLocations(model, loop, animations, std::move(clock));
    quiet_ = new QuietTimes(model, animations, environment);
    page->addWidget(rules_);
    page->addWidget(arrivals_);
    page->addWidget(quiet_);
}

void RulesSection::refresh() {
    rules_->refresh();
    arrivals_->refresh();
    quiet_->refresh();
}

} // namespace grubin
