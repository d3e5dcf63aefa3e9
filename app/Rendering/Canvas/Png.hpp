#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Rendering/Canvas/Bitmap.hpp"

namespace grubin {

/// Why a PNG file was not written.
struct PngFailure {
    enum class Stage { encode, write };
    Stage stage = Stage::encode;
    std::string message;
};

/// Encodes the bitmap as a PNG (straight alpha, as the format wants) and writes it to `file`
/// through a temporary file beside it, so `file` is either the whole new picture or untouched.
/// Nothing on success.
std::optional<PngFailure> writePng(const Bitmap& bitmap, const std::filesystem::path& file);

} // namespace grubin
