/*
 * Approximates a Gaussian blur of an alpha mask with three box blurs, each run along every row and
 * then down every column. boxRadii turns the blur radius into three half-widths, and
 * shadowBlurReach sums them.
 */
#include "Rendering/Canvas/ShadowBlur.hpp"

#include <array>
#include <cmath>
#include <vector>

namespace grubin {

namespace {

constexpr int passes = 3;
/// No blur spreads further than this; larger radii are capped.
constexpr double largestBlur = 512;

/// Half-widths of three box filters whose sequence approximates a Gaussian of deviation sigma.
std::array<int, passes> boxRadii(double blur) {
    std::array<int, passes> radii{};
    if (!(blur > 0)) return radii;
    // Example: blur 4 gives sigma 2, an ideal width near 4.12, and widths 3 and 5. lowerCount is
    // 1.5, rounded to 2, so the radii are {1, 1, 2} and the reach is 4.
    const double sigma = std::fmin(blur, largestBlur) / 2;
    const double idealWidth = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(idealWidth));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double lowerCount =
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    const int lowerPasses = static_cast<int>(std::lround(lowerCount));
    for (int i = 0; i < passes; ++i) radii[static_cast<std::size_t>(i)] = ((i < lowerPasses ? lower : upper) - 1) / 2;
    return radii;
}

/// One box pass over `count` samples `step` apart, through the scratch line.
void boxPass(std::uint8_t* samples, int count, int step, int radius, std::vector<std::uint8_t>& line) {
    if (radius <= 0) return;
    line.resize(static_cast<std::size_t>(count));
    // The samples are copied first, because the outputs overwrite them in place.
    for (int i = 0; i < count; ++i) line[static_cast<std::size_t>(i)] = samples[i * step];
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int i = 0; i < radius && i < count; ++i) sum += line[static_cast<std::size_t>(i)];
    // Beyond either end the samples count as zero while the divisor stays the full window.
    // Example: radius 1 over 0, 255, 0 gives 85 at the middle.
    for (int i = 0; i < count; ++i) {
        const int entering = i + radius;
        const int leaving = i - radius - 1;
        if (entering < count) sum += line[static_cast<std::size_t>(entering)];
        if (leaving >= 0) sum -= line[static_cast<std::size_t>(leaving)];
        samples[i * step] = static_cast<std::uint8_t>((sum + window / 2) / window);
    }
}

} // namespace

int shadowBlurReach(double blur) {
    int reach = 0;
    for (int radius : boxRadii(blur)) reach += radius;
    return reach;
}

void blurAlphaMask(std::uint8_t* alpha, int width, int height, int stride, double blur) {
    const std::array<int, passes> radii = boxRadii(blur);
    std::vector<std::uint8_t> line;
    for (int radius : radii) {
        for (int row = 0; row < height; ++row) boxPass(alpha + row * stride, width, 1, radius, line);
        for (int column = 0; column < width; ++column) boxPass(alpha + column, height, stride, radius, line);
    }
}

} // namespace grubin
