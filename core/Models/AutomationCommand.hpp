#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Foundation/ClosedRange.hpp"
#include "Models/Extermination.hpp"
#include "Models/InsectSpecies.hpp"

namespace grubin {

/// How long a pause lasts.
class PauseLength {
public:
    enum class Case { minutes, untilTomorrow, indefinitely };

    static PauseLength minutes(std::int64_t count) { return PauseLength(Case::minutes, count); }
    static PauseLength untilTomorrow() { return PauseLength(Case::untilTomorrow, 0); }
    static PauseLength indefinitely() { return PauseLength(Case::indefinitely, 0); }

    Case kind() const { return kind_; }
    /// The count of minutes; 0 for the other cases.
    std::int64_t count() const { return count_; }

    friend bool operator==(const PauseLength&, const PauseLength&) = default;

private:
    PauseLength(Case kind, std::int64_t count) : kind_(kind), count_(count) {}

    Case kind_;
    std::int64_t count_;
};

/// A command that a link of the program's own scheme asks for, such as grubin://pause?minutes=30.
struct AutomationCommand {
    struct Pause {
        PauseLength length;
        friend bool operator==(const Pause&, const Pause&) = default;
    };
    struct OpenHouse {
        /// Always within `openHouseSeconds`.
        double seconds;
        friend bool operator==(const OpenHouse&, const OpenHouse&) = default;
    };
    struct TryOut {
        InsectSpecies species;
        friend bool operator==(const TryOut&, const TryOut&) = default;
    };
    struct Exterminate {
        Extermination tool;
        friend bool operator==(const Exterminate&, const Exterminate&) = default;
    };
    struct Show {
        /// The page as it stood in the link; matching it to a page is the caller's task.
        std::optional<std::string> page;
        friend bool operator==(const Show&, const Show&) = default;
    };
    struct Resume {
        friend bool operator==(const Resume&, const Resume&) = default;
    };
    struct ToggleDoNotDisturb {
        friend bool operator==(const ToggleDoNotDisturb&, const ToggleDoNotDisturb&) = default;
    };
    struct EndOpenHouse {
        friend bool operator==(const EndOpenHouse&, const EndOpenHouse&) = default;
    };
    struct Shoo {
        friend bool operator==(const Shoo&, const Shoo&) = default;
    };
    struct Gourd {
        friend bool operator==(const Gourd&, const Gourd&) = default;
    };

    using Case = std::variant<Pause, OpenHouse, TryOut, Exterminate, Show, Resume, ToggleDoNotDisturb, EndOpenHouse,
                              Shoo, Gourd>;

    static constexpr std::string_view scheme = "grubin";
    static constexpr ClosedRange<double> openHouseSeconds{10, 600};
    static constexpr double defaultOpenHouseSeconds = 60;
    /// One week.
    static constexpr std::int64_t longestPauseMinutes = 10080;

    Case value;

    /// The command a link asks for; nullopt for a foreign scheme, an unknown word, a link that is
    /// not a URL, or a try-out without a species. Any text is safe to pass.
    static std::optional<AutomationCommand> parse(std::string_view link);

    /// The species whose raw value matches the letters of `named` in any case ("Stag Beetle",
    /// "stag-beetle"); nullopt for none or for empty text.
    static std::optional<InsectSpecies> species(std::string_view named);

    friend bool operator==(const AutomationCommand&, const AutomationCommand&) = default;
};

} // namespace grubin
