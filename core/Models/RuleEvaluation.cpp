/*
 * Answers questions about one evaluation's results: whether any rule is met, the strongest
 * progress among switched-on rules, the met kinds in order, and the result for one kind.
 */
#include "Models/RuleEvaluation.hpp"

#include <algorithm>

namespace grubin {

// An idle evaluation has no results and so is never triggered.
bool RuleEvaluation::isTriggered() const {
    return std::any_of(results.begin(), results.end(), [](const RuleResult& result) { return result.isSatisfied; });
}

double RuleEvaluation::intensity() const {
    // Empty until the first switched-on result, so a switched-on rule at progress 0 still counts.
    // Example: switched-on progresses 0.4 and 1.7 give 1.7, and a switched-off 3.0 is ignored.
    std::optional<double> largest;
    for (const RuleResult& result : results) {
        if (result.isEnabled && (!largest || *largest < result.progress)) largest = result.progress;
    }
    return largest.value_or(0.0);
}

std::vector<RuleKind> RuleEvaluation::satisfiedKinds() const {
    std::vector<RuleKind> kinds;
    for (const RuleResult& result : results) {
        if (result.isSatisfied) kinds.push_back(result.kind);
    }
    return kinds;
}

std::optional<RuleResult> RuleEvaluation::result(RuleKind kind) const {
    const auto found =
        std::find_if(results.begin(), results.end(), [kind](const RuleResult& result) { return result.kind == kind; });
    if (found == results.end()) return std::nullopt;
    return *found;
}

} // namespace grubin
