#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace grubin {

/// One pixel as stored: 8-bit sRGB components premultiplied by alpha.
struct Pixel {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    friend bool operator==(const Pixel&, const Pixel&) = default;
};

/// A picture of width × height pixels, premultiplied ARGB32 in native byte order, the top row
/// first: Cairo's ARGB32 and QImage's Format_ARGB32_Premultiplied layout, so either can wrap the
/// pixels without a copy.
///
/// Rows are stored top first, but drawing sees them y-up: a `Context` puts its origin at the
/// bottom-left corner, and a drawn image stands upright in y-up space. Row r of the storage is
/// y = height − 1 − r in a context's pixel space.
///
/// A bitmap that is shared (`std::shared_ptr<const Bitmap>`) is never written again.
class Bitmap {
public:
    /// Each side must lie in 1...maximumSide.
    static constexpr int maximumSide = 16384;

    /// A fully transparent bitmap; none when a side is out of range or memory runs out.
    static std::optional<Bitmap> make(int width, int height);
    /// The whole pixels of a length in pixels (its whole part), when that is a side a bitmap may
    /// have; none for anything else, a length that is not finite included.
    static std::optional<int> wholeSide(double pixels);

    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    /// A deep copy; none when memory runs out.
    std::optional<Bitmap> copy() const;
    /// Hands the pixels over as an immutable, shareable image.
    std::shared_ptr<const Bitmap> share() &&;
    /// True when every pixel is black at some opacity, so only the alpha tells them apart (a
    /// ground shadow). Worked out when the bitmap is shared; false before.
    bool isBlackShade() const { return blackShade_; }

    int width() const { return width_; }
    int height() const { return height_; }
    /// Bytes from one row to the next.
    int stride() const { return stride_; }
    const std::uint8_t* data() const { return pixels_.get(); }
    std::uint8_t* data() { return pixels_.get(); }

    /// The pixel in column x of storage row `row` (0 is the top row); x and row must be in range.
    Pixel pixel(int x, int row) const;
    /// The pixel whose centre is at (x + 0.5, y + 0.5) in y-up pixel space.
    Pixel pixelYUp(int x, int y) const { return pixel(x, height_ - 1 - y); }
    /// Every pixel transparent again.
    void clear();
    /// True when both hold the same pixels (padding bytes ignored).
    bool samePixels(const Bitmap& other) const;

private:
    Bitmap(int width, int height, int stride, std::unique_ptr<std::uint8_t[]> pixels)
        : width_(width), height_(height), stride_(stride), pixels_(std::move(pixels)) {}
    /// Whether every colour component is 0, whatever the alpha.
    bool hasOnlyBlack() const;

    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::unique_ptr<std::uint8_t[]> pixels_;
    bool blackShade_ = false;
};

} // namespace grubin
