/*
 * Writes a hot key as a three-field JSON object, reads it back and hashes the same three fields.
 * All three fields are read before the check, so one missing or unreadable field discards the
 * whole key.
 */
#include "Models/HotKey.hpp"

#include "Foundation/Hash.hpp"

namespace grubin {

Json HotKey::toJson() const {
    return Json{{"keyCode", keyCode}, {"modifiers", modifiers}, {"display", display}};
}

std::optional<HotKey> HotKey::fromJson(const Json& json) {
    const auto keyCode = readIntegerMember<std::uint32_t>(json, "keyCode");
    const auto modifiers = readIntegerMember<std::uint32_t>(json, "modifiers");
    auto display = readStringMember(json, "display");
    if (!keyCode || !modifiers || !display) return std::nullopt;
    return HotKey{*keyCode, *modifiers, std::move(*display)};
}

} // namespace grubin

size_t std::hash<grubin::HotKey>::operator()(const grubin::HotKey& hotKey) const noexcept {
    return grubin::hashValues(hotKey.keyCode, hotKey.modifiers, hotKey.display);
}
