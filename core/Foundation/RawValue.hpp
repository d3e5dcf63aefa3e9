#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Foundation/Json.hpp"

namespace grubin {

/// Enumerations stored by a raw value specialise this with `static constexpr std::array all`
/// (the cases in declaration order) and provide `rawValue(E)`, giving either a
/// `std::string_view` (stored as a JSON string) or an integer (stored as a JSON integer).
template <typename E>
struct EnumCases;

template <typename E>
using RawValueOf = decltype(rawValue(std::declval<E>()));

template <typename E>
constexpr const auto& allCases() {
    return EnumCases<E>::all;
}

/// The case whose raw value equals `raw` exactly (for text: whole text, case-sensitive).
template <typename E>
constexpr std::optional<E> fromRawValue(RawValueOf<E> raw) {
    for (E value : EnumCases<E>::all) {
        if (rawValue(value) == raw) return value;
    }
    return std::nullopt;
}

/// The case's index in `allCases`.
template <typename E>
constexpr std::size_t caseIndex(E value) {
    const auto& all = EnumCases<E>::all;
    for (std::size_t index = 0; index < all.size(); ++index) {
        if (all[index] == value) return index;
    }
    return all.size();
}

template <typename E>
Json rawValueJson(E value) {
    if constexpr (std::is_integral_v<RawValueOf<E>>) {
        return Json(rawValue(value));
    } else {
        return Json(std::string(rawValue(value)));
    }
}

/// Reads a JSON value holding a raw value; anything else is nullopt.
template <typename E>
std::optional<E> readRawValue(const Json& value) {
    if constexpr (std::is_integral_v<RawValueOf<E>>) {
        const auto number = readInteger<RawValueOf<E>>(value);
        return number ? fromRawValue<E>(*number) : std::nullopt;
    } else {
        const auto text = readString(value);
        return text ? fromRawValue<E>(*text) : std::nullopt;
    }
}

/// Reads the member `key` as a raw value: nullopt when it is missing, null or no raw value.
template <typename E>
std::optional<E> readRawValueMember(const Json& object, std::string_view key) {
    const Json* found = member(object, key);
    return found ? readRawValue<E>(*found) : std::nullopt;
}

/// Lenient member reading of a raw value: `target` keeps its value unless the member reads.
template <typename E>
void readRawValueInto(const Json& object, std::string_view key, E& target) {
    if (const auto read = readRawValueMember<E>(object, key)) target = *read;
}

} // namespace grubin
