/*
 * Watches chosen properties of the root window and signals once per batch of events in which any
 * of them changed. `start` selects property-change events on the root, interns the names and drops
 * any the server could not intern. The reader calls `handle` for each event, which only sets a
 * flag, and `noticeBatch` after each batch, which emits if the flag was set.
 */
#include "Platform/X11/RootPropertyWatcher.hpp"

#include <algorithm>
#include <utility>

#include "Platform/X11/X11Connection.hpp"

namespace grubin {

std::unique_ptr<RootPropertyWatcher> RootPropertyWatcher::start(std::shared_ptr<X11Connection> connection,
                                                                std::vector<std::string_view> propertyNames) {
    if (!connection || connection->hasFailed()) return nullptr;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Sets, for this connection, the root's event mask to property changes only, replacing any
    // mask this connection had selected there.
    xcb_change_window_attributes(connection->get(), connection->root(), XCB_CW_EVENT_MASK, &mask);
    auto atoms = connection->internAtoms(propertyNames);
    // If no name can be interned, the list is empty and the watcher never emits.
    std::erase(atoms, XCB_ATOM_NONE);
    return std::unique_ptr<RootPropertyWatcher>(new RootPropertyWatcher(std::move(connection), std::move(atoms)));
}

RootPropertyWatcher::RootPropertyWatcher(std::shared_ptr<X11Connection> connection, std::vector<xcb_atom_t> atoms)
    : atoms_(std::move(atoms)),
      reader_(
          std::move(connection), [this](const xcb_generic_event_t& event) { handle(event); },
          [this] { noticeBatch(); }) {}

void RootPropertyWatcher::handle(const xcb_generic_event_t& event) {
    // Masking with 0x7f clears the bit X sets on events sent by other clients, so those count too.
    if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return;
    const auto& notice = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    // Property notices for other windows on this connection are ignored.
    if (notice.window != reader_.connection().root()) return;
    if (std::find(atoms_.begin(), atoms_.end(), notice.atom) == atoms_.end()) return;
    isBatchPending_ = true;
}

void RootPropertyWatcher::noticeBatch() {
    // Reads and clears the flag in one step, so any number of matching notices in a batch give one
    // emit and a batch without one emits nothing.
    if (!std::exchange(isBatchPending_, false)) return;
    changed_.emit();
}

} // namespace grubin
