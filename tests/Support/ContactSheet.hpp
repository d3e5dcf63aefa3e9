#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Color.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Png.hpp"

namespace grubin::testsupport {

/// Pictures side by side over one background, written as a PNG into the tests' output folder to
/// be looked at. Each picture is stretched into a cell of the same size, rows filled left to right.
class ContactSheet {
public:
    ContactSheet(int columns, int cellWidth, int cellHeight, Color background = {0.33, 0.38, 0.46, 1})
        : columns_(columns), cellWidth_(cellWidth), cellHeight_(cellHeight), background_(background) {}

    void add(const Bitmap& picture) {
        if (auto copy = picture.copy()) pictures_.push_back(std::move(*copy));
    }

    /// The sheet as one bitmap.
    std::optional<Bitmap> compose() const {
        const int count = static_cast<int>(pictures_.size());
        const int rows = count == 0 ? 1 : (count + columns_ - 1) / columns_;
        const int columns = count < columns_ ? std::max(count, 1) : columns_;
        auto sheet = Bitmap::make(columns * (cellWidth_ + gap) + gap, rows * (cellHeight_ + gap) + gap);
        if (!sheet) return std::nullopt;
        Context context(*sheet);
        context.setFillColor(background_);
        context.fillRect(Rect(0, 0, sheet->width(), sheet->height()));
        for (int i = 0; i < count; ++i) {
            const int column = i % columns_;
            const int row = i / columns_;
            const double top = sheet->height() - gap - row * (cellHeight_ + gap);
            context.setStrokeColor({1, 1, 1, 0.15});
            const Rect cell(gap + column * (cellWidth_ + gap), top - cellHeight_, cellWidth_, cellHeight_);
            context.beginPath();
            context.addRect(cell);
            context.strokePath();
            context.drawImage(pictures_[static_cast<std::size_t>(i)], cell);
        }
        return sheet;
    }

    /// Writes the sheet as GRUBIN_TEST_OUTPUT_DIR/effects/<name>.png; true on success.
    bool write(const std::string& name) const {
        const std::filesystem::path folder = std::filesystem::path(GRUBIN_TEST_OUTPUT_DIR) / "effects";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const auto sheet = compose();
        return sheet && !writePng(*sheet, folder / (name + ".png"));
    }

private:
    static constexpr int gap = 6;
    int columns_;
    int cellWidth_;
    int cellHeight_;
    Color background_;
    std::vector<Bitmap> pictures_;
};

} // namespace grubin::testsupport
