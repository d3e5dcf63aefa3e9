#pragma once

#include <cstdint>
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

/// One line naming the file and why it was not written.
std::string describe(const PngFailure& failure, const std::filesystem::path& file);

/// Encodes the bitmap as a PNG (straight alpha, as the format wants) and writes it to `file`
/// through a temporary file beside it, so `file` is either the whole new picture or untouched.
/// With `pixelsPerPoint`, the file records its density (a point is 1/72 inch), so viewers show it
/// at its size in points; a density that is not finite and positive records none. Nothing on
/// success.
std::optional<PngFailure> writePng(const Bitmap& bitmap, const std::filesystem::path& file,
                                   std::optional<double> pixelsPerPoint = std::nullopt);

/// Pixels per metre of a density in pixels per point, rounded; none for a density that is not
/// finite and positive or does not fit the file's 32-bit field.
std::optional<std::uint32_t> pixelsPerMetre(double pixelsPerPoint);

} // namespace grubin
