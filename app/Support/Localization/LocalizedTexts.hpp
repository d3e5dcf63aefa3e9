#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Models/Extermination.hpp"
#include "Models/GatheringPlace.hpp"
#include "Models/GrowthInterval.hpp"
#include "Models/InsectSpecies.hpp"
#include "Models/RoamingArea.hpp"
#include "Models/RuleKind.hpp"
#include "Models/SizePreset.hpp"
#include "Support/Localization/L10n.hpp"

// The parameter types of the table's value kinds.
#define GRUBIN_L10N_TYPE_text const std::string&
#define GRUBIN_L10N_TYPE_integer std::int64_t

/// One accessor per text, in namespaces by area of the interface (`L10n::Menu::about()`), made
/// from L10nTable.inc. Every accessor looks its text up when it is called; keep the result no
/// longer than the text it builds. (Xlib defines a macro `Status`: include Xlib.h after this.)
namespace grubin::L10n {

#define GRUBIN_L10N_TEXT(space, name, key) \
    namespace space {                      \
    std::string name();                    \
    }
#define GRUBIN_L10N_FORMAT1(space, name, key, kind1, parameter1) \
    namespace space {                                            \
    std::string name(GRUBIN_L10N_TYPE_##kind1 parameter1);       \
    }
#define GRUBIN_L10N_FORMAT2(space, name, key, kind1, parameter1, kind2, parameter2)      \
    namespace space {                                                                    \
    std::string name(GRUBIN_L10N_TYPE_##kind1 parameter1, GRUBIN_L10N_TYPE_##kind2 parameter2); \
    }
#define GRUBIN_L10N_COUNTED1(space, name, key, parameter1) \
    namespace space {                                      \
    std::string name(std::int64_t parameter1);             \
    }
#define GRUBIN_L10N_COUNTED2(space, name, key, counted, kind1, parameter1, kind2, parameter2) \
    GRUBIN_L10N_FORMAT2(space, name, key, kind1, parameter1, kind2, parameter2)
#define GRUBIN_L10N_COUNTED_WORD(space, name, key) \
    namespace space {                              \
    std::string name(std::int64_t count);          \
    }
#define GRUBIN_L10N_CHOSEN(space, name, Enumeration, prefix, suffix) \
    namespace space {                                                \
    std::string name(Enumeration value);                             \
    }
#include "Support/Localization/L10nTable.inc"

namespace Units {
/// A size text: `number`, already formatted, with the unit of the power of 1000 it counts
/// (1 kilobytes or less, 2 megabytes, 3 gigabytes, 4 or more terabytes).
std::string size(const std::string& number, std::int64_t power);
} // namespace Units

namespace PestControl {
/// The tool's name: the same text as `Action::spray()` or `Action::torch()`.
std::string title(Extermination tool);
/// The tool's explanation: `Action::sprayHelp()` or `Action::torchHelp()`.
std::string help(Extermination tool);
/// The seven rules all tools share, in their fixed order.
std::vector<std::string> sharedRules();
} // namespace PestControl

namespace EmptyTrash {
/// How many items have been in the Trash for more than `days` days.
std::string olderMessage(std::int64_t items, std::int64_t days);
} // namespace EmptyTrash

namespace Gourd {
/// How many guests the gourd holds, out of its capacity.
std::string occupancy(std::int64_t held);
} // namespace Gourd

} // namespace grubin::L10n
