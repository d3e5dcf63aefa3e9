#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace grubin {

/// XInput's major opcode on the connection when the server speaks XInput 2.1 or later, which
/// delivers raw events even while another client grabs the pointer; none otherwise. One round
/// trip.
std::optional<std::uint8_t> rawInputOpcode(xcb_connection_t* connection);

/// Selects these raw events (XInput event mask bits; 0 for none) of every master device on the
/// root window, and waits until the server has taken the selection.
void selectRawInput(xcb_connection_t* connection, xcb_window_t root, std::uint32_t events);

} // namespace grubin
