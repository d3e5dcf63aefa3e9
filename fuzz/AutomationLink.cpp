// Any text handed over as a link gives a command or none, never a crash, a hang or a command
// outside its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "Foundation/UnicodeText.hpp"
#include "Models/AutomationCommand.hpp"

namespace {

using grubin::AutomationCommand;

// Aborting is how the harness reports a broken property; the fuzzing engine then keeps the input
// that led there.
void require(bool condition) {
    if (!condition) std::abort();
}

// Compares the prefix case-insensitively, folding only ASCII capitals, so "GRUBIN:" passes, and a
// link shorter than the prefix fails before any index runs past its end.
bool hasOwnScheme(std::string_view link) {
    constexpr std::string_view prefix = "grubin:";
    if (link.size() < prefix.size()) return false;
    for (std::size_t index = 0; index < prefix.size(); ++index) {
        const char c = link[index];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[index]) return false;
    }
    return true;
}

/// A URL holds only visible ASCII characters.
bool isVisibleAscii(std::string_view link) {
    for (char c : link) {
        // c <= ' ' rejects space and control characters and c > '~' rejects DEL; where char is
        // signed, bytes of 0x80 and above are negative and fail the first test, so non-ASCII bytes
        // are refused either way.
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

// Alternatives without a branch below pass unchecked.
void checkBounds(const AutomationCommand& command) {
    std::visit(
        [](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, AutomationCommand::Pause>) {
                const auto& length = value.length;
                // A pause in minutes must lie between 1 and the longest allowed; any other kind of
                // pause carries a count of 0.
                if (length.kind() == grubin::PauseLength::Case::minutes) {
                    require(length.count() >= 1 && length.count() <= AutomationCommand::longestPauseMinutes);
                } else {
                    require(length.count() == 0);
                }
            } else if constexpr (std::is_same_v<T, AutomationCommand::OpenHouse>) {
                require(AutomationCommand::openHouseSeconds.contains(value.seconds));
            } else if constexpr (std::is_same_v<T, AutomationCommand::TryOut>) {
                require(grubin::caseIndex(value.species) < grubin::allCases<grubin::InsectSpecies>().size());
            } else if constexpr (std::is_same_v<T, AutomationCommand::Show>) {
                // A Show command may leave out its page, but a page that is given must be
                // non-empty valid UTF-8.
                require(!value.page || (!value.page->empty() && grubin::isValidUtf8(*value.page)));
            }
        },
        command.value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view link(reinterpret_cast<const char*>(data), size);
    const auto command = AutomationCommand::parse(link);
    // Parsing the same text twice must give equal results.
    require(command == AutomationCommand::parse(link));
    // Text that yields no command is fine; only accepted links are held to the checks below.
    if (!command) return 0;
    require(hasOwnScheme(link));
    require(isVisibleAscii(link));
    checkBounds(*command);
    return 0;
}
