#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.hpp"
#include "Models/Extermination.hpp"

namespace grubin {

class AppModel;

/// The four pest-control tools as the interface lists them, always in this order.
enum class PestToolKind { shoo, spray, fire, gourd };

inline constexpr std::array allPestToolKinds{PestToolKind::shoo, PestToolKind::spray, PestToolKind::fire,
                                             PestToolKind::gourd};

/// "shoo", "spray", "fire" or "gourd": the tool's identity.
std::string_view rawValue(PestToolKind kind);
/// The tool of a raw value; none for any other text.
std::optional<PestToolKind> pestToolKind(std::string_view raw);
/// The extermination a tool stands for; shoo and the gourd have none.
std::optional<Extermination> extermination(PestToolKind kind);
/// The tool's localised name and explanation.
std::string pestToolTitle(PestToolKind kind);
std::string pestToolDetail(PestToolKind kind);

/// The look of an enamel status plate's text: its colour and glow.
enum class StatusTone { ready, charging, alarm, neutral, dim };

/// What a status plate shows for one tool.
struct PestToolReadout {
    std::string text;
    StatusTone tone;

    friend bool operator==(const PestToolReadout&, const PestToolReadout&) = default;
};

/// The status of one tool at `now`: harmless, under way, a recharge countdown, ready, the
/// gourd's occupancy or capturing.
PestToolReadout pestToolReadout(const AppModel& model, PestToolKind kind, Date now);

/// The moments at which the tools' state next changes: the spray's and the fire's cooldown ends,
/// the gourd's cooldown end and its last digestion; an absent entry means nothing is pending.
using PestControlDeadlines = std::array<std::optional<Date>, 4>;
PestControlDeadlines pestControlDeadlines(const AppModel& model, Date now);

} // namespace grubin
