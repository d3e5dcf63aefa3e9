/*
 * Parses JSON text without throwing, offers a strict variant that also refuses a byte-order mark
 * and repeated keys, and dumps values back to text. Typed readers answer nullopt when a value is
 * of the wrong kind or does not fit. Member lookups treat a missing key and a null value alike.
 * numberJson writes integral doubles as integers, so whole numbers print without a fraction.
 */
#include "Foundation/Json.hpp"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "Foundation/NumericCast.hpp"

namespace grubin {

namespace {

/// The parser takes a zero byte for the end of its input; JSON text never holds one raw (in a
/// string it must be escaped), so a text that does is damaged, whatever comes before it.
bool holdsZeroByte(std::string_view text) { return text.find('\0') != std::string_view::npos; }

} // namespace

std::optional<Json> parseJson(std::string_view text) {
    if (holdsZeroByte(text)) return std::nullopt;
    // With exceptions off, a failed parse yields a discarded value instead of throwing.
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

std::optional<Json> parseStrictJson(std::string_view text) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark) || holdsZeroByte(text)) return std::nullopt;
    // The keys met so far in each object that is open at the parser's position.
    std::vector<std::set<std::string>> openObjects;
    bool repeatsKey = false;
    // Keeps a stack of key sets, one for each open nested object. A repeat is only recorded and
    // the callback always returns true, so the whole text is refused after parsing: {"a":1,"a":2}
    // is rejected, while {"a":1,"b":{"a":2}} is accepted.
    const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            openObjects.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !openObjects.empty()) {
            openObjects.pop_back();
        } else if (event == Json::parse_event_t::key && !openObjects.empty() && parsed.is_string()) {
            if (!openObjects.back().insert(parsed.get<std::string>()).second) repeatsKey = true;
        }
        return true;
    };
    Json parsed = Json::parse(text.begin(), text.end(), noteKeys, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || repeatsKey) return std::nullopt;
    return parsed;
}

std::string dumpJson(const Json& value) {
    // -1 gives compact output. UTF-8 is written as is, and invalid bytes are replaced instead of
    // throwing.
    return value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

std::optional<bool> readBool(const Json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

std::optional<double> readDouble(const Json& value) {
    // is_number also holds for integers, which get<double> converts.
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<std::string> readString(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

std::optional<std::int64_t> readInt64(const Json& value) {
    // is_number_integer also holds for unsigned values, so they are excluded here and
    // range-checked below.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_float()) return exactInteger<std::int64_t>(value.get<double>());
    return std::nullopt;
}

std::optional<std::uint64_t> readUInt64(const Json& value) {
    // Unsigned values are tested first, because they also count as integers; negative signed
    // values then give nullopt.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < 0) return std::nullopt;
        return static_cast<std::uint64_t>(number);
    }
    if (value.is_number_float()) return exactInteger<std::uint64_t>(value.get<double>());
    return std::nullopt;
}

std::optional<Date> readDate(const Json& value) {
    const auto seconds = readDouble(value);
    if (!seconds) return std::nullopt;
    // The number is taken as seconds since the reference date, so integers are read as well.
    return Date{*seconds};
}

const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    // The returned pointer points into `object` and is only valid while that object is unchanged.
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

std::optional<bool> readBoolMember(const Json& object, std::string_view key) {
    const Json* found = member(object, key);
    return found ? readBool(*found) : std::nullopt;
}

std::optional<double> readDoubleMember(const Json& object, std::string_view key) {
    const Json* found = member(object, key);
    return found ? readDouble(*found) : std::nullopt;
}

std::optional<std::string> readStringMember(const Json& object, std::string_view key) {
    const Json* found = member(object, key);
    return found ? readString(*found) : std::nullopt;
}

std::optional<Date> readDateMember(const Json& object, std::string_view key) {
    const Json* found = member(object, key);
    return found ? readDate(*found) : std::nullopt;
}

Json numberJson(double value) {
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    // Below 2^53 every integer is exact in a double, so the cast loses nothing: 3.0 is written as
    // 3, while 3.5 and 1e16 stay floats. -0.0 passes the test and becomes 0.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < exactLimit) {
        return Json(static_cast<std::int64_t>(value));
    }
    return Json(value);
}

// Dates that fall on whole seconds are stored as integers.
Json dateJson(Date date) { return numberJson(date.secondsSinceReferenceDate); }

} // namespace grubin
