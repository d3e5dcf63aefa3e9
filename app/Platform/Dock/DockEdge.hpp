#pragma once

#include "Truck/TruckRoute.hpp"

namespace grubin {

/// The screen edge the Dock (a desktop panel here) sits on.
enum class DockEdge { bottom, left, right };

/// The side the garbage truck's route planning takes for an edge.
constexpr DockSide dockSide(DockEdge edge) {
    switch (edge) {
    case DockEdge::bottom: return DockSide::bottom;
    case DockEdge::left: return DockSide::left;
    case DockEdge::right: return DockSide::right;
    }
    return DockSide::bottom;
}

} // namespace grubin
