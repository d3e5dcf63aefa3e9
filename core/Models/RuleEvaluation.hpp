#pragma once

#include <optional>
#include <vector>

#include "Models/RuleKind.hpp"

namespace grubin {

/// How one rule stands against a snapshot.
struct RuleResult {
    RuleKind kind = RuleKind::totalSize;
    bool isEnabled = false;
    /// Switched on, the Trash not empty and `progress` at least 1.
    bool isSatisfied = false;
    /// 1 at the threshold; not bounded above.
    double progress = 0;

    friend bool operator==(const RuleResult&, const RuleResult&) = default;
};

/// The trash rules evaluated against one snapshot.
struct RuleEvaluation {
    /// One result per kind, in `RuleKind` order; empty for `idle`.
    std::vector<RuleResult> results;
    bool trashIsEmpty = true;

    /// The evaluation of nothing: no results and an empty Trash.
    static RuleEvaluation idle() { return RuleEvaluation{}; }

    /// Any rule is met.
    bool isTriggered() const;
    /// The largest progress among the switched-on rules, 0 without one; not bounded above.
    double intensity() const;
    /// The met kinds, in the order of `results`.
    std::vector<RuleKind> satisfiedKinds() const;
    std::optional<RuleResult> result(RuleKind kind) const;

    friend bool operator==(const RuleEvaluation&, const RuleEvaluation&) = default;
};

} // namespace grubin
