// The desktop bin at its window's 76 × 92 points and a device pixel ratio of 2, per fullness
// level: drawn afresh on the art canvas (goal: under 3 ms a level) and, side by side, a cached
// picture of it blitted into the window's buffer, which is what a repaint costs while the level
// stays. No display needed.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstring>

#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "UI/DesktopBin/DesktopBinArtwork.hpp"
#include "UI/DesktopBin/DesktopBinImage.hpp"
#include "UI/DesktopBin/DesktopBinPlacement.hpp"

namespace {

using namespace grubin;

constexpr double binPixelRatio = 2;

void DrawBinLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const Size size = DesktopBinPlacement::binSize;
    auto bitmap = Bitmap::make(static_cast<int>(size.width * binPixelRatio), static_cast<int>(size.height * binPixelRatio));
    for (auto _ : state) {
        std::memset(bitmap->data(), 0, static_cast<std::size_t>(bitmap->stride()) * bitmap->height());
        Context context(*bitmap);
        context.scale(binPixelRatio, binPixelRatio);
        DesktopBinArtwork::draw(context, size, level);
        context.flush();
        benchmark::DoNotOptimize(bitmap->data());
    }
}

void BlitCachedBin(benchmark::State& state) {
    const QImage picture = desktopBinImage(static_cast<int>(state.range(0)), binPixelRatio);
    QImage window(picture.size(), QImage::Format_ARGB32_Premultiplied);
    window.setDevicePixelRatio(binPixelRatio);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRectF(0, 0, 76, 92), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPointF(0, 0), picture);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}

} // namespace

BENCHMARK(DrawBinLevel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BlitCachedBin)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
