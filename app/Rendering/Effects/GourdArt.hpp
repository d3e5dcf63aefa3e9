#pragma once

#include <memory>

#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Effects/Flipbook.hpp"

namespace grubin {

/// The spirit gourd's pictures, each drawn once, on its first read from any thread, and kept for
/// the life of the program: a calabash of purple lacquer hanging mouth down, with brass bands, a
/// red cord and a gold-ringed medallion (44 × 58 pt), its cork (16 × 14 pt) and the violet halo
/// behind it (70 × 70 pt), all three at 3 pixels per point; the vortex that spins at its mouth
/// (12 frames of 96 × 64 pt) and the wake of a captured guest (8 frames of 48 × 22 pt), at 2. A
/// still is none, and a strip empty, when its bitmap could not be made.
class GourdArt {
public:
    GourdArt() = delete;

    static const std::shared_ptr<const Bitmap>& body();
    static const std::shared_ptr<const Bitmap>& cork();
    static const std::shared_ptr<const Bitmap>& halo();
    /// The funnel opens toward +x from its narrow end at (8, 32) of each frame.
    static const Flipbook& vortex();
    /// The threads meet at (45, 11) of each frame and fan out toward x = 3.
    static const Flipbook& wake();

    /// Draws every picture not drawn yet, in the order above.
    static void prepare();
};

} // namespace grubin
