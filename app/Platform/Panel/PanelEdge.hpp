#pragma once

#include "Truck/TruckRoute.hpp"

namespace grubin {

/// The screen edge the desktop panel sits on.
enum class PanelEdge { bottom, left, right };

/// The side the garbage truck's route planning takes for an edge.
constexpr DockSide dockSide(PanelEdge edge) {
    switch (edge) {
    case PanelEdge::bottom: return DockSide::bottom;
    case PanelEdge::left: return DockSide::left;
    case PanelEdge::right: return DockSide::right;
    }
    return DockSide::bottom;
}

} // namespace grubin
