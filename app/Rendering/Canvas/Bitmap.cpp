/*
 * Allocates, copies, compares and reads pixel buffers in Cairo's ARGB32 layout, with each row
 * padded to the stride Cairo asks for. make and copy never throw on a failed allocation: the
 * failure comes back as an empty optional. share first works out the black-shade flag and then
 * moves the pixels into a shared, immutable bitmap, so the flag cannot go stale.
 */
#include "Rendering/Canvas/Bitmap.hpp"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <new>

namespace grubin {

namespace {

std::unique_ptr<std::uint8_t[]> allocate(std::size_t bytes) {
    // Value-initialised: every pixel starts transparent.
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[bytes]());
}

} // namespace

std::optional<Bitmap> Bitmap::make(int width, int height) {
    if (width < 1 || height < 1 || width > maximumSide || height > maximumSide) return std::nullopt;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    // Cairo reports a width it cannot lay out by returning a negative stride.
    if (stride <= 0) return std::nullopt;
    auto pixels = allocate(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    if (!pixels) return std::nullopt;
    return Bitmap(width, height, stride, std::move(pixels));
}

std::optional<int> Bitmap::wholeSide(double pixels) {
    const double side = std::floor(pixels);
    // The test is written negated so that NaN, which fails every comparison, is refused too. For
    // example, 2.7 gives 2, while 0.9 and infinity give none.
    if (!(side >= 1 && side <= maximumSide)) return std::nullopt;
    return static_cast<int>(side);
}

std::optional<Bitmap> Bitmap::copy() const {
    const std::size_t bytes = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_);
    auto pixels = allocate(bytes);
    if (!pixels) return std::nullopt;
    std::memcpy(pixels.get(), pixels_.get(), bytes);
    return Bitmap(width_, height_, stride_, std::move(pixels));
}

std::shared_ptr<const Bitmap> Bitmap::share() && {
    // Set before the move, so the shared bitmap carries the flag.
    blackShade_ = hasOnlyBlack();
    return std::make_shared<const Bitmap>(std::move(*this));
}

bool Bitmap::hasOnlyBlack() const {
    for (int row = 0; row < height_; ++row) {
        const std::uint8_t* line = pixels_.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride_);
        for (int x = 0; x < width_; ++x) {
            std::uint32_t word;
            std::memcpy(&word, line + static_cast<std::size_t>(x) * 4, sizeof word);
            // In native order the alpha is the top byte, so this mask keeps only red, green and
            // blue.
            if ((word & 0x00ffffffu) != 0) return false;
        }
    }
    return true;
}

Pixel Bitmap::pixel(int x, int row) const {
    std::uint32_t word = 0;
    std::memcpy(&word, pixels_.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride_) +
                           static_cast<std::size_t>(x) * 4,
                sizeof word);
    // Unpacks red from bits 16–23, green from 8–15, blue from 0–7 and alpha from 24–31 of the
    // native-order word.
    return {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 24)};
}

void Bitmap::clear() {
    std::memset(pixels_.get(), 0, static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_));
}

bool Bitmap::samePixels(const Bitmap& other) const {
    if (width_ != other.width_ || height_ != other.height_) return false;
    // Compares only width × 4 bytes per row, so padding up to the stride is ignored, and the two
    // bitmaps' strides may differ.
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    for (int row = 0; row < height_; ++row) {
        const std::size_t offset = static_cast<std::size_t>(row) * static_cast<std::size_t>(stride_);
        const std::size_t otherOffset = static_cast<std::size_t>(row) * static_cast<std::size_t>(other.stride_);
        if (std::memcmp(pixels_.get() + offset, other.pixels_.get() + otherOffset, rowBytes) != 0) return false;
    }
    return true;
}

} // namespace grubin
