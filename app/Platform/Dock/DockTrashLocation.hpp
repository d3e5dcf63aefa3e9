#pragma once

#include <optional>

#include "Geometry/Rect.hpp"
#include "Platform/Dock/DockEdge.hpp"

namespace grubin {

/// Where the Dock's Trash is: its frame in global points (y up), the Dock's edge, and whether
/// the frame was measured on a real panel or estimated.
struct DockTrashLocation {
    Rect frame;
    DockEdge edge = DockEdge::bottom;
    bool isPrecise = false;

    friend bool operator==(const DockTrashLocation&, const DockTrashLocation&) = default;
};

/// Finds the Dock's Trash; the gathering-site provider's view of the locator.
class DockTrashLocating {
public:
    virtual ~DockTrashLocating() = default;
    virtual std::optional<DockTrashLocation> locate() = 0;
};

} // namespace grubin
