#pragma once

#include <QColor>

namespace grubin {

/// An opaque sRGB colour with components from 0 to 1.
struct SrgbColor {
    float red;
    float green;
    float blue;

    /// The colour at `opacity`, held within 0 to 1 (a spring's overshoot may pass either end).
    QColor withOpacity(double opacity) const {
        const double alpha = opacity > 0 ? (opacity < 1 ? opacity : 1) : 0;
        return QColor::fromRgbF(red, green, blue, static_cast<float>(alpha));
    }
    QColor color() const { return QColor::fromRgbF(red, green, blue); }
    operator QColor() const { return color(); }

    static constexpr SrgbColor grey(float white) { return {white, white, white}; }
};

/// A colour of `base` at `opacity` (held within 0 to 1).
inline QColor withOpacity(const QColor& base, double opacity) {
    QColor color = base;
    const double alpha = opacity > 0 ? (opacity < 1 ? opacity : 1) : 0;
    color.setAlphaF(static_cast<float>(alpha * base.alphaF()));
    return color;
}

/// The colour `fraction` of the way from `from` to `to`, the fraction held within 0 to 1.
inline QColor mixed(const QColor& from, const QColor& to, double fraction) {
    const float f = static_cast<float>(fraction > 0 ? (fraction < 1 ? fraction : 1) : 0);
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * f, from.greenF() + (to.greenF() - from.greenF()) * f,
                            from.blueF() + (to.blueF() - from.blueF()) * f, from.alphaF() + (to.alphaF() - from.alphaF()) * f);
}

inline QColor black(double opacity) { return SrgbColor::grey(0).withOpacity(opacity); }
inline QColor white(double opacity) { return SrgbColor::grey(1).withOpacity(opacity); }

/// The interface's fixed colours.
namespace Palette {

inline constexpr SrgbColor stitch{0.960f, 0.870f, 0.660f};
inline constexpr SrgbColor card{0.990f, 0.975f, 0.930f};
inline constexpr SrgbColor cardEdge{0.700f, 0.620f, 0.500f};
inline constexpr SrgbColor ink{0.220f, 0.160f, 0.110f};
inline constexpr SrgbColor inkSecondary{0.430f, 0.350f, 0.270f};
inline constexpr SrgbColor inkFaint{0.600f, 0.520f, 0.430f};
inline constexpr SrgbColor parchmentText{0.970f, 0.920f, 0.800f};
inline constexpr SrgbColor brassHighlight{0.980f, 0.900f, 0.640f};
inline constexpr SrgbColor brass{0.800f, 0.640f, 0.330f};
inline constexpr SrgbColor brassShadow{0.460f, 0.330f, 0.130f};
inline constexpr SrgbColor steelHighlight{0.980f, 0.980f, 0.980f};
inline constexpr SrgbColor steel{0.780f, 0.780f, 0.800f};
inline constexpr SrgbColor steelShadow{0.500f, 0.500f, 0.530f};
inline constexpr SrgbColor signalGreen{0.360f, 0.780f, 0.300f};
inline constexpr SrgbColor signalAmber{1.000f, 0.700f, 0.180f};
inline constexpr SrgbColor signalRed{0.920f, 0.230f, 0.170f};
inline constexpr SrgbColor feltGreen{0.160f, 0.420f, 0.240f};

} // namespace Palette
} // namespace grubin
