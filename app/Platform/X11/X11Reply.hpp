#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace grubin {

/// Frees what xcb hands out with malloc: replies, errors and events.
struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};

template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

/// Collects a reply, dropping the error of a request that failed (a window gone, a bad atom):
/// for the callers, a reply that did not come is simply absent.
template <typename Reply, typename Cookie>
XcbReply<Reply> takeReply(Reply* (*collect)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                          xcb_connection_t* connection, Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    XcbReply<Reply> reply(collect(connection, cookie, &error));
    std::free(error);
    return reply;
}

/// Whether request sequence number `a` comes at or after `b`, across the numbers' wrap-around.
inline bool isSequenceAtOrAfter(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) >= 0; }

} // namespace grubin
