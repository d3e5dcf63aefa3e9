// Decodes arbitrary text as each member record of the settings and checks that whatever
// decodes is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Models/GeneralSettings.hpp"
#include "Models/GuestList.hpp"
#include "Models/HabitSettings.hpp"
#include "Models/HotKey.hpp"
#include "Models/TrashLocationOptions.hpp"
#include "Models/TrashRules.hpp"

namespace {

using namespace grubin;

// Writes the record to JSON text and parses it again; decoding that must give a record equal to
// the original.
template <typename Record>
void checkRoundTrip(const Record& record) {
    const auto reread = parseJson(dumpJson(record.toJson()));
    if (!reread) std::abort();
    const auto decoded = Record::fromJson(*reread);
    // fromJson gives either the record itself, for types whose decoding always yields a value, or
    // an optional-like result that may be empty; the constexpr branch handles both shapes.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(decoded)>, Record>) {
        if (!(decoded == record)) std::abort();
    } else {
        if (!decoded || !(*decoded == record)) std::abort();
    }
}

template <typename Record>
void decodeAndCheck(const Json& json) {
    const auto decoded = Record::fromJson(json);
    // A plain record is always checked; an empty result is skipped, and only what did decode goes
    // through the round trip.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(decoded)>, Record>) {
        checkRoundTrip(decoded);
    } else if (decoded) {
        checkRoundTrip(*decoded);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    decodeAndCheck<TrashRules>(*json);
    decodeAndCheck<GuestList>(*json);
    decodeAndCheck<HotKey>(*json);
    decodeAndCheck<TrashLocationOptions>(*json);
    decodeAndCheck<HabitSettings>(*json);
    decodeAndCheck<GeneralSettings>(*json);
    const GuestList guests = GuestList::fromJson(*json);
    // GuestList decoding yields a value for any JSON; it must already be normalized and its total
    // must not exceed the maximum.
    if (!(guests.normalized() == guests) || guests.total() > GuestList::maximumTotal) std::abort();
    // Any decoded TrashRules, once normalized, must keep at least one kind enabled.
    if (const auto rules = TrashRules::fromJson(*json); rules && rules->normalized().enabledKinds().empty()) std::abort();
    return 0;
}
