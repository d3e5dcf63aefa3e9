#pragma once

#include <memory>

#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Effects/Flipbook.hpp"

namespace grubin {

/// The ten pictures of the spray and the fire, each drawn once, on its first read from any thread,
/// at 2 pixels per point, and kept for the life of the program; every effect layer shares them.
/// A still is none, and a strip empty, when its bitmap could not be made.
class EffectArt {
public:
    EffectArt() = delete;

    // Spray: the hanging mist (128 pt), the looping jet (6 frames of 150 × 80 pt), a one-shot gust
    // (6 frames of 110 × 56 pt) and the splatter (4 variants of 12 frames of 56 × 56 pt).
    static const std::shared_ptr<const Bitmap>& mist();
    static const Flipbook& sprayJet();
    static const Flipbook& sprayGust();
    static const Flipbook& splatter();

    // Fire: a fireball (48 pt), looping flames (8 frames of 40 × 56 pt), the looping jet (6 frames
    // of 170 × 84 pt), a one-shot ash burst (6 frames of 56 × 56 pt), smoke (64 pt) and a scorch
    // mark (72 pt).
    static const std::shared_ptr<const Bitmap>& fireball();
    static const Flipbook& flames();
    static const Flipbook& jet();
    static const Flipbook& ashBurst();
    static const std::shared_ptr<const Bitmap>& smoke();
    static const std::shared_ptr<const Bitmap>& scorch();

    /// Draws every picture not drawn yet, in the order above: the background warm-up, so the
    /// first spray or fire does not wait for its pictures.
    static void prepare();
};

} // namespace grubin
