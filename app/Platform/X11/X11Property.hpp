#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "Platform/X11/X11Reply.hpp"

namespace grubin {

/// A window property as the server returned it, before any check. Other programs write these,
/// so nothing in it is trusted until one of the readers below has checked it.
struct RawProperty {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 0;
    /// Items of `format` bits, as the server counts them.
    std::uint32_t itemCount = 0;
    /// Bytes the server left out because the request asked for fewer.
    std::uint32_t bytesAfter = 0;
    std::span<const std::uint8_t> bytes;
};

// Checked readers: a property of another type or format, cut short, or whose byte count does
// not match its item count is absent, never misread.

/// The 32-bit items of a property of type `type`.
std::optional<std::span<const std::uint32_t>> propertyItems32(const RawProperty& property, xcb_atom_t type);
/// The one 32-bit item of a property of type `type` holding exactly one.
std::optional<std::uint32_t> propertyItem32(const RawProperty& property, xcb_atom_t type);
/// The bytes of an 8-bit property of type `type` (STRING, UTF8_STRING, ...).
std::optional<std::string_view> propertyText(const RawProperty& property, xcb_atom_t type);

/// Exactly `N` 32-bit items of type `type`.
template <std::size_t N>
std::optional<std::array<std::uint32_t, N>> propertyItems32(const RawProperty& property, xcb_atom_t type) {
    const auto items = propertyItems32(property, type);
    if (!items || items->size() != N) return std::nullopt;
    std::array<std::uint32_t, N> fixed{};
    for (std::size_t index = 0; index < N; ++index) fixed[index] = (*items)[index];
    return fixed;
}

/// A property request and its reply. Requests go out at once and replies are collected later,
/// so a scan asks for everything it needs in one round trip.
class PropertyReply {
public:
    /// The longest property read, in 32-bit units (256 KiB); a longer one is absent.
    static constexpr std::uint32_t maximumLength = 1u << 16;

    static xcb_get_property_cookie_t request(xcb_connection_t* connection, xcb_window_t window,
                                             xcb_atom_t property);
    /// Waits for the reply; an error (the window is gone) gives an empty reply.
    static PropertyReply take(xcb_connection_t* connection, xcb_get_property_cookie_t cookie);

    PropertyReply() = default;
    explicit PropertyReply(XcbReply<xcb_get_property_reply_t> reply) : reply_(std::move(reply)) {}

    /// What the server sent; type NONE and no bytes when there was no reply.
    RawProperty raw() const;

    std::optional<std::span<const std::uint32_t>> items32(xcb_atom_t type) const {
        return propertyItems32(raw(), type);
    }
    std::optional<std::uint32_t> item32(xcb_atom_t type) const { return propertyItem32(raw(), type); }
    template <std::size_t N>
    std::optional<std::array<std::uint32_t, N>> items32(xcb_atom_t type) const {
        return propertyItems32<N>(raw(), type);
    }
    std::optional<std::string_view> text(xcb_atom_t type) const { return propertyText(raw(), type); }

private:
    XcbReply<xcb_get_property_reply_t> reply_;
};

} // namespace grubin
