#pragma once

#include "Rendering/Canvas/Bitmap.hpp"
#include "UI/Theme/Texture.hpp"

namespace grubin::AssetRenderer {

/// The interface kit's texture as a canvas bitmap, made once per process; null when it cannot be
/// made.
const Bitmap* textureBitmap(TextureKind kind);

} // namespace grubin::AssetRenderer
