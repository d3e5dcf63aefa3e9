#pragma once

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.hpp"

namespace grubin {

// nlohmann's default object type is a std::map, so every object dumps with its keys sorted.
using Json = nlohmann::json;

/// Parses text without letting an exception out; nullopt for anything that is not one JSON value.
std::optional<Json> parseJson(std::string_view text);
/// As `parseJson`, but also nullopt for text that starts with a byte-order mark or holds an
/// object that names one key twice: forms a careful sender never writes, whose reading parsers
/// disagree on.
std::optional<Json> parseStrictJson(std::string_view text);

/// Compact text with sorted keys. Invalid UTF-8 in strings is replaced rather than thrown on.
std::string dumpJson(const Json& value);

// Strict readers of one JSON value. A wrong kind, a fraction where an integer belongs, a value
// outside the integer type (a negative number for an unsigned one), or a non-finite number is
// nullopt, never a silent conversion. An integral float such as 5.0 reads as the integer 5.
std::optional<bool> readBool(const Json& value);
std::optional<double> readDouble(const Json& value);
std::optional<std::string> readString(const Json& value);
std::optional<std::int64_t> readInt64(const Json& value);
std::optional<std::uint64_t> readUInt64(const Json& value);
std::optional<Date> readDate(const Json& value);

template <std::integral T>
std::optional<T> readInteger(const Json& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return readBool(value);
    } else if constexpr (std::is_signed_v<T>) {
        const auto wide = readInt64(value);
        if (!wide || *wide < std::numeric_limits<T>::min() || *wide > std::numeric_limits<T>::max()) return std::nullopt;
        return static_cast<T>(*wide);
    } else {
        const auto wide = readUInt64(value);
        if (!wide || *wide > std::numeric_limits<T>::max()) return std::nullopt;
        return static_cast<T>(*wide);
    }
}

/// The member `key` of `object`, or nullptr when `object` is not an object, lacks it or holds null.
const Json* member(const Json& object, std::string_view key);

// Strict readers of one member: nullopt when it is missing, null or unreadable.
std::optional<bool> readBoolMember(const Json& object, std::string_view key);
std::optional<double> readDoubleMember(const Json& object, std::string_view key);
std::optional<std::string> readStringMember(const Json& object, std::string_view key);
std::optional<Date> readDateMember(const Json& object, std::string_view key);

template <std::integral T>
std::optional<T> readIntegerMember(const Json& object, std::string_view key) {
    const Json* found = member(object, key);
    return found ? readInteger<T>(*found) : std::nullopt;
}

/// Lenient member reading: assigns the member to `target` only when it reads; otherwise
/// `target` keeps its default.
template <typename T>
void readMemberInto(const Json& object, std::string_view key, T& target) {
    std::optional<T> read;
    if constexpr (std::is_same_v<T, bool>) read = readBoolMember(object, key);
    else if constexpr (std::is_integral_v<T>) read = readIntegerMember<T>(object, key);
    else if constexpr (std::is_same_v<T, double>) read = readDoubleMember(object, key);
    else if constexpr (std::is_same_v<T, std::string>) read = readStringMember(object, key);
    else if constexpr (std::is_same_v<T, Date>) read = readDateMember(object, key);
    else static_assert(sizeof(T) == 0, "no strict reader for this type");
    if (read) target = *read;
}

/// A number for writing: integral values below 2^53 are written as integers (45, not 45.0).
Json numberJson(double value);
/// A date for writing, as seconds since the reference date; whole seconds are written as integers.
Json dateJson(Date date);

} // namespace grubin
