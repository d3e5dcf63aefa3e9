/*
 * Renders each texture kind on first request, once per kind even across threads, and keeps it for
 * the process.
 */
#include "Shell/AssetTextures.hpp"

#include <array>
#include <mutex>
#include <optional>

namespace grubin::AssetRenderer {

const Bitmap* textureBitmap(TextureKind kind) {
    static std::array<std::once_flag, allTextureKinds.size()> made;
    static std::array<std::optional<Bitmap>, allTextureKinds.size()> bitmaps;
    const auto index = static_cast<std::size_t>(kind);
    std::call_once(made[index], [&] { bitmaps[index] = Texture::render(kind); });
    // A failed render leaves the slot empty, so that kind returns null from then on, never
    // retried.
    return bitmaps[index] ? &*bitmaps[index] : nullptr;
}

} // namespace grubin::AssetRenderer
