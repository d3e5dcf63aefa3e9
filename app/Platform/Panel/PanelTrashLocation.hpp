#pragma once

#include <optional>

#include "Geometry/Rect.hpp"
#include "Platform/Panel/PanelEdge.hpp"

namespace grubin {

/// Where the panel's Trash is: its frame in global points (y up), the panel's edge, and whether
/// the frame was measured on a real panel or estimated.
struct PanelTrashLocation {
    Rect frame;
    PanelEdge edge = PanelEdge::bottom;
    bool isPrecise = false;
    /// For an estimate: a panel was found, but only along the top edge, where no Trash is looked for.
    bool hasTopPanelOnly = false;

    friend bool operator==(const PanelTrashLocation&, const PanelTrashLocation&) = default;
};

/// Finds the panel's Trash; the gathering-site provider's view of the locator.
class PanelTrashLocating {
public:
    virtual ~PanelTrashLocating() = default;
    virtual std::optional<PanelTrashLocation> locate() = 0;
};

} // namespace grubin
