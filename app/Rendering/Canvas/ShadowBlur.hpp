#pragma once

#include <cstdint>

namespace grubin {

/// How far a shadow blur spreads, in whole pixels, for a blur radius in pixels (0 for none).
int shadowBlurReach(double blur);

/// Blurs an 8-bit alpha mask in place with three box passes each way, close to a Gaussian whose
/// standard deviation is half the blur radius. Pixels beyond the mask count as transparent.
void blurAlphaMask(std::uint8_t* alpha, int width, int height, int stride, double blur);

} // namespace grubin
