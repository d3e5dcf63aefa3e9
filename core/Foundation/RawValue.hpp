#pragma once

#include <optional>
#include <string_view>

#include "Foundation/Json.hpp"

namespace grubin {

/// Enumerations stored by a text raw value specialise this with `static constexpr std::array all`
/// (the cases in declaration order) and provide `std::string_view rawValue(E)`.
template <typename E>
struct EnumCases;

template <typename E>
constexpr const auto& allCases() {
    return EnumCases<E>::all;
}

/// The case whose raw value equals `raw` exactly (whole text, case-sensitive).
template <typename E>
constexpr std::optional<E> fromRawValue(std::string_view raw) {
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
    return Json(std::string(rawValue(value)));
}

/// Reads a JSON string holding a raw value; anything else is nullopt.
template <typename E>
std::optional<E> readRawValue(const Json& value) {
    const auto text = readString(value);
    return text ? fromRawValue<E>(*text) : std::nullopt;
}

} // namespace grubin
