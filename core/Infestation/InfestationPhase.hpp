#pragma once

#include <optional>

#include "Foundation/Date.hpp"

namespace grubin {

/// Why the guests stay away although they could come.
class QuietReason {
public:
    enum class Case { closedHours, call, focus };

    /// Inside quiet hours; `until` is the end of the whole joined stretch.
    static QuietReason closedHours(Date until) { return QuietReason(Case::closedHours, until); }
    static QuietReason call() { return QuietReason(Case::call, std::nullopt); }
    static QuietReason focus() { return QuietReason(Case::focus, std::nullopt); }

    Case kind() const { return kind_; }
    /// The end of the quiet hours; none for a call or a Focus.
    std::optional<Date> until() const { return until_; }

    friend bool operator==(const QuietReason&, const QuietReason&) = default;

private:
    QuietReason(Case kind, std::optional<Date> until) : kind_(kind), until_(until) {}

    Case kind_;
    std::optional<Date> until_;
};

/// The state of the house as the infestation rules see it at one moment.
class InfestationPhase {
public:
    enum class Case { vacant, scouting, occupied, paused, quiet, preview, cleared };

    /// Nothing is present; the initial phase.
    static InfestationPhase vacant() { return InfestationPhase(Case::vacant, std::nullopt, std::nullopt); }
    /// The rules are close to being met and a single scout visits until `until`.
    static InfestationPhase scouting(Date until) { return InfestationPhase(Case::scouting, until, std::nullopt); }
    /// The rules are met and guests live in the house; waves count from `since`.
    static InfestationPhase occupied(Date since) { return InfestationPhase(Case::occupied, since, std::nullopt); }
    /// Paused by the user; none means until resumed.
    static InfestationPhase paused(std::optional<Date> until) { return InfestationPhase(Case::paused, until, std::nullopt); }
    static InfestationPhase quiet(QuietReason reason) { return InfestationPhase(Case::quiet, std::nullopt, reason); }
    /// The user asked to see the guests until `until`.
    static InfestationPhase preview(Date until) { return InfestationPhase(Case::preview, until, std::nullopt); }
    /// The rules are met, but a tool or the gourd keeps the house clear until `until`.
    static InfestationPhase cleared(Date until) { return InfestationPhase(Case::cleared, until, std::nullopt); }

    Case kind() const { return kind_; }
    /// The start of an occupation; none for every other phase.
    std::optional<Date> since() const {
        if (kind_ == Case::occupied) return date_;
        return std::nullopt;
    }
    /// When the phase ends on its own: the scout's leaving, a timed pause's end, the end of quiet
    /// hours, a preview's end or a clearing's end. None for the phases that last until an input.
    std::optional<Date> until() const {
        if (kind_ == Case::occupied) return std::nullopt;
        if (reason_) return reason_->until();
        return date_;
    }
    /// The reason of a quiet phase.
    std::optional<QuietReason> quietReason() const { return reason_; }

    friend bool operator==(const InfestationPhase&, const InfestationPhase&) = default;

private:
    InfestationPhase(Case kind, std::optional<Date> date, std::optional<QuietReason> reason)
        : kind_(kind), date_(date), reason_(reason) {}

    Case kind_;
    std::optional<Date> date_;
    std::optional<QuietReason> reason_;
};

} // namespace grubin
