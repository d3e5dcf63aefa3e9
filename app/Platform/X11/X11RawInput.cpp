/*
 * Checks that the server offers XInput 2.1 or later and then selects raw events on the root
 * window. Both functions block on the server: one for the version reply, the other for the request
 * check.
 */
#include "Platform/X11/X11RawInput.hpp"

#include <xcb/xinput.h>

#include <cstdlib>

#include "Platform/X11/X11Reply.hpp"

namespace grubin {

std::optional<std::uint8_t> rawInputOpcode(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present) return std::nullopt;
    // It asks for version 2.2, and the server answers with the version it will use. Anything older
    // than 2.1 is turned down.
    const auto version = takeReply(xcb_input_xi_query_version_reply, connection,
                                   xcb_input_xi_query_version(connection, 2, 2));
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1)) {
        return std::nullopt;
    }
    return extension->major_opcode;
}

void selectRawInput(xcb_connection_t* connection, xcb_window_t root, std::uint32_t events) {
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, events};
    // The request check waits for the server. Any error is freed and dropped.
    std::free(xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, root, 1, &mask.head)));
}

} // namespace grubin
