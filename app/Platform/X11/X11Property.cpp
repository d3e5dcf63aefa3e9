#include "Platform/X11/X11Property.hpp"

namespace grubin {

namespace {

/// The property's bytes when it is whole and has this type and format.
std::optional<std::span<const std::uint8_t>> checkedBytes(const RawProperty& property, xcb_atom_t type,
                                                          std::uint8_t format) {
    if (type == XCB_ATOM_NONE || property.type != type || property.format != format) return std::nullopt;
    if (property.bytesAfter != 0) return std::nullopt;
    const std::uint64_t expectedBytes = std::uint64_t{property.itemCount} * (format / 8);
    if (property.bytes.size() != expectedBytes) return std::nullopt;
    return property.bytes;
}

} // namespace

std::optional<std::span<const std::uint32_t>> propertyItems32(const RawProperty& property, xcb_atom_t type) {
    const auto bytes = checkedBytes(property, type, 32);
    if (!bytes) return std::nullopt;
    if (bytes->empty()) return std::span<const std::uint32_t>();
    // xcb keeps 32-bit property data 4-byte aligned in the reply it allocated; a view that is not
    // is no 32-bit property.
    if (reinterpret_cast<std::uintptr_t>(bytes->data()) % alignof(std::uint32_t) != 0) return std::nullopt;
    return std::span<const std::uint32_t>(reinterpret_cast<const std::uint32_t*>(bytes->data()), property.itemCount);
}

std::optional<std::uint32_t> propertyItem32(const RawProperty& property, xcb_atom_t type) {
    const auto items = propertyItems32(property, type);
    if (!items || items->size() != 1) return std::nullopt;
    return items->front();
}

std::optional<std::string_view> propertyText(const RawProperty& property, xcb_atom_t type) {
    const auto bytes = checkedBytes(property, type, 8);
    if (!bytes) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

xcb_get_property_cookie_t PropertyReply::request(xcb_connection_t* connection, xcb_window_t window,
                                                 xcb_atom_t property) {
    return xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, maximumLength);
}

PropertyReply PropertyReply::take(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    return PropertyReply(takeReply(xcb_get_property_reply, connection, cookie));
}

RawProperty PropertyReply::raw() const {
    if (!reply_) return {};
    const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply_.get()));
    // The reply's own length says how many bytes really follow its header; the value length is
    // the server's count, checked against it by the readers.
    const std::size_t received = std::size_t{reply_->length} * 4;
    const int length = xcb_get_property_value_length(reply_.get());
    const std::size_t claimed = length > 0 ? static_cast<std::size_t>(length) : 0;
    return RawProperty{reply_->type, reply_->format, reply_->value_len, reply_->bytes_after,
                       std::span<const std::uint8_t>(data, claimed < received ? claimed : received)};
}

} // namespace grubin
