#pragma once

#include <array>
#include <string>

#include "Foundation/RawValue.hpp"

namespace grubin {

/// The choices of the pause menus.
enum class PauseOption { oneHour, untilTomorrow, indefinitely };

template <>
struct EnumCases<PauseOption> {
    static constexpr std::array all{PauseOption::oneHour, PauseOption::untilTomorrow, PauseOption::indefinitely};
};

/// The choice's label in the interface language.
std::string title(PauseOption option);

} // namespace grubin
