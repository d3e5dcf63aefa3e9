#pragma once

#include <QBrush>
#include <QImage>
#include <QRectF>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Rendering/Canvas/Bitmap.hpp"

class QPainter;

namespace grubin {

class PixelCanvas;

/// The six generated materials of the interface.
enum class TextureKind { leather, paper, card, walnut, felt, brushedMetal };

inline constexpr std::array allTextureKinds{TextureKind::leather, TextureKind::paper,  TextureKind::card,
                                            TextureKind::walnut,  TextureKind::felt,   TextureKind::brushedMetal};

/// How one texture is made: its size in pixels, its seed and its drawing steps.
struct TextureRecipe {
    int width;
    int height;
    std::uint64_t seed;
    void (*draw)(PixelCanvas&);
};

const TextureRecipe& textureRecipe(TextureKind kind);

/// Textures are drawn at two pixels per point.
inline constexpr double texturePixelsPerPoint = 2;

namespace Texture {

/// The texture made afresh from its recipe on the art canvas; none when the image cannot be made.
std::optional<Bitmap> render(TextureKind kind);
/// The texture made afresh as an sRGB image at two pixels per point; empty when it cannot be made.
QImage make(TextureKind kind);
/// The shared image, made on first use and kept for the life of the process.
const QImage& image(TextureKind kind);

inline const QImage& leather() { return image(TextureKind::leather); }
inline const QImage& paper() { return image(TextureKind::paper); }
inline const QImage& card() { return image(TextureKind::card); }
inline const QImage& walnut() { return image(TextureKind::walnut); }
inline const QImage& felt() { return image(TextureKind::felt); }
inline const QImage& brushedMetal() { return image(TextureKind::brushedMetal); }

} // namespace Texture

/// A texture repeated at its point size over a frame, from the frame's top-left corner.
struct TextureFill {
    TextureKind texture;

    void paint(QPainter& painter, const QRectF& frame) const;
    /// The texture as a brush whose tiles start at `origin`, to fill any shape with.
    QBrush brush(QPointF origin) const;
};

} // namespace grubin
