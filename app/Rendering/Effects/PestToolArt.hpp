#pragma once

#include <memory>

#include "Rendering/Canvas/Bitmap.hpp"

namespace grubin {

/// The pest-control tools as they show on the desktop, each drawn once, on its first read from
/// any thread, at 3 pixels per point, and kept for the life of the program: the spray can,
/// upright (30 × 46 pt), its valve (12 × 8 pt), the flamethrower with its nozzle to the right
/// (44 × 26 pt) and the shoo's gust, three crescents bulging upward (36 × 36 pt). None when the
/// bitmap could not be made.
class PestToolArt {
public:
    PestToolArt() = delete;

    static const std::shared_ptr<const Bitmap>& spray();
    static const std::shared_ptr<const Bitmap>& valve();
    static const std::shared_ptr<const Bitmap>& fire();
    static const std::shared_ptr<const Bitmap>& gust();

    /// Draws every picture not drawn yet, in the order above.
    static void prepare();
};

} // namespace grubin
