#pragma once

#include "Geometry/Rect.hpp"
#include "Models/InsectSpecies.hpp"

namespace grubin::SpriteGeometry {

/// The box (design units) around everything the species shows in any frame of its clips, the
/// death clips only when asked, with a 4-unit margin. Measured once per species and kind at a
/// small size and kept for the life of the process; safe from any thread (the measuring runs
/// outside the lock, so two threads may measure one key, with the same result).
Rect extent(InsectSpecies species, bool includingDeath);

} // namespace grubin::SpriteGeometry
