/*
 * Writes a bitmap as a PNG: Cairo encodes it into memory, a pHYs density chunk may be spliced in
 * after the header, and the bytes go to a temporary file beside the target. That file is made
 * readable, written, synced, closed and then renamed over the target. Any failure after it exists
 * unlinks it.
 */
#include "Rendering/Canvas/Png.hpp"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/FileDescriptor.hpp"

namespace grubin {

namespace {

// The callback appends each piece of Cairo's output to the vector passed as the closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::optional<std::vector<unsigned char>> encode(const Bitmap& bitmap, std::string& failure) {
    // Cairo only reads the surface while encoding.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(bitmap.data()), CAIRO_FORMAT_ARGB32,
                                            bitmap.width(), bitmap.height(), bitmap.stride());
    std::vector<unsigned char> bytes;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        failure = cairo_status_to_string(status);
        return std::nullopt;
    }
    // Success without any bytes still counts as a failure, so no empty file is written.
    if (bytes.empty()) {
        failure = "the encoder produced no data";
        return std::nullopt;
    }
    return bytes;
}

std::uint32_t crc32(const unsigned char* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // 0u − (crc & 1) is all ones when the low bit is set and zero otherwise, so the XOR
        // happens without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(std::vector<unsigned char>& bytes, std::uint32_t value) {
    // Most significant byte first, as PNG stores integers: 9 becomes 00 00 00 09.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<unsigned char>(value >> shift));
}

/// Puts a pHYs chunk right after the header chunk, which every PNG starts with (8 signature
/// bytes, then IHDR: length, type, 13 bytes of data, CRC).
void insertDensity(std::vector<unsigned char>& png, std::uint32_t perMetre) {
    constexpr std::size_t afterHeader = 8 + 4 + 4 + 13 + 4;
    if (png.size() < afterHeader) return;
    std::vector<unsigned char> chunk;
    // The data is 9 bytes: two 4-byte densities and the unit.
    appendBigEndian(chunk, 9);
    for (const char c : {'p', 'H', 'Y', 's'}) chunk.push_back(static_cast<unsigned char>(c));
    appendBigEndian(chunk, perMetre);
    appendBigEndian(chunk, perMetre);
    chunk.push_back(1); // the unit is the metre
    // The CRC covers the type and the data but not the length, hence the skip of 4 bytes.
    appendBigEndian(chunk, crc32(chunk.data() + 4, chunk.size() - 4));
    png.insert(png.begin() + afterHeader, chunk.begin(), chunk.end());
}

bool writeAll(int fd, const std::vector<unsigned char>& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        // A write that makes no progress would loop forever, so it fails with EIO set for the
        // message.
        if (count == 0) {
            errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

PngFailure writeFailure(const std::filesystem::path& file, int error) {
    return {PngFailure::Stage::write, file.string() + ": " + std::strerror(error)};
}

} // namespace

std::string describe(const PngFailure& failure, const std::filesystem::path& file) {
    // A write failure's message starts with the file already.
    if (failure.stage == PngFailure::Stage::write) return "Could not write " + failure.message;
    return "Could not encode " + file.string() + ": " + failure.message;
}

std::optional<std::uint32_t> pixelsPerMetre(double pixelsPerPoint) {
    constexpr double pointsPerMetre = 72 / 0.0254;
    const double perMetre = std::round(pixelsPerPoint * pointsPerMetre);
    // !(perMetre >= 1) rejects NaN, negatives and densities that round to 0. The upper bound is
    // 2^31 − 1, which also rejects infinity.
    if (!(perMetre >= 1) || perMetre > 2147483647.0) return std::nullopt;
    return static_cast<std::uint32_t>(perMetre);
}

std::optional<PngFailure> writePng(const Bitmap& bitmap, const std::filesystem::path& file,
                                   std::optional<double> pixelsPerPoint) {
    std::string reason;
    auto bytes = encode(bitmap, reason);
    if (!bytes) return PngFailure{PngFailure::Stage::encode, reason};
    if (pixelsPerPoint) {
        if (const auto perMetre = pixelsPerMetre(*pixelsPerPoint)) insertDensity(*bytes, *perMetre);
    }

    // The temporary file stays in the target's directory, so the rename stays on one filesystem.
    std::string temporary = file.string() + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temporary.data()));
    if (!fd.isOpen()) return writeFailure(file, errno);
    auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        return writeFailure(file, error);
    };
    // mkstemp makes the file private; a picture is for looking at.
    if (::fchmod(fd.get(), 0644) != 0 || !writeAll(fd.get(), *bytes) || ::fsync(fd.get()) != 0) {
        // errno is saved first, because the calls that follow can change it.
        const int error = errno;
        fd.reset();
        return fail(error);
    }
    // The descriptor is closed here so that a failing close is reported.
    if (::close(fd.release()) != 0) return fail(errno);
    if (::rename(temporary.c_str(), file.c_str()) != 0) return fail(errno);
    return std::nullopt;
}

} // namespace grubin
