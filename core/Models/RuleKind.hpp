#pragma once

#include <array>
#include <string_view>

#include "Foundation/RawValue.hpp"

namespace grubin {

/// The four kinds of trash rule, in their fixed order (also the order of evaluation results).
enum class RuleKind { totalSize, itemCount, oldestItemAge, lowDiskSpace };

template <>
struct EnumCases<RuleKind> {
    static constexpr std::array all{RuleKind::totalSize, RuleKind::itemCount, RuleKind::oldestItemAge,
                                    RuleKind::lowDiskSpace};
};

constexpr std::string_view rawValue(RuleKind kind) {
    switch (kind) {
    case RuleKind::totalSize: return "totalSize";
    case RuleKind::itemCount: return "itemCount";
    case RuleKind::oldestItemAge: return "oldestItemAge";
    case RuleKind::lowDiskSpace: return "lowDiskSpace";
    }
    return {};
}

} // namespace grubin
