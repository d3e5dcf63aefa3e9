/*
 * Maps each pause choice to its label in the interface language.
 */
#include "Model/PauseOption.hpp"

#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {

std::string title(PauseOption option) {
    switch (option) {
    case PauseOption::oneHour: return L10n::Action::pauseOneHour();
    case PauseOption::untilTomorrow: return L10n::Action::pauseTomorrow();
    case PauseOption::indefinitely: return L10n::Action::pauseIndefinitely();
    }
    // Reached only for a value outside the enum's cases; it falls back to the indefinite label.
    return L10n::Action::pauseIndefinitely();
}

} // namespace grubin
