// One overlay frame of 20 sprite layers (about 60 × 60 px each, atlas cells) moving over a
// transparent 1920 × 1080 surface, painted two ways: a full repaint of the surface, and only the
// damaged boxes. Goal: damage-only under 0.5 ms per frame.
//
// The sprites glide (about 2 px a frame at fractional positions); the Turning runs also rotate
// every sprite every frame, which a sprite layer writes only when a heading changes by more
// than 0.008 rad.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"
#include "Rendering/Layers/Transaction.hpp"

namespace {

using namespace grubin;

constexpr int surfaceWidth = 1920;
constexpr int surfaceHeight = 1080;
constexpr int spriteCount = 20;
constexpr double spriteSide = 60;

/// A 2 × 2 atlas of insect-sized blobs with a 3-pixel gutter round each cell.
std::shared_ptr<const Bitmap> spriteAtlas() {
    constexpr int cell = 66;
    auto bitmap = Bitmap::make(2 * cell, 2 * cell);
    {
        Context context(*bitmap);
        for (int i = 0; i < 4; ++i) {
            context.save();
            context.translate((i % 2) * cell + cell / 2.0, (i / 2) * cell + cell / 2.0);
            context.setFillColor({0.4 + 0.1 * i, 0.2, 0.1, 1});
            context.fillEllipse(Rect(-26, -14, 52, 28));
            context.setFillColor({0.1, 0.05, 0, 1});
            context.fillEllipse(Rect(16, -8, 14, 16));
            context.restore();
        }
    }
    return std::move(*bitmap).share();
}

struct Scene {
    std::shared_ptr<Layer> root = std::make_shared<Layer>();
    std::unique_ptr<LayerRenderer> renderer;
    std::vector<std::shared_ptr<Layer>> sprites;
    int frame = 0;
    bool turning = false;

    explicit Scene(bool turns) : turning(turns) {
        root->setBounds(Rect(0, 0, surfaceWidth, surfaceHeight));
        renderer = LayerRenderer::make(surfaceWidth, surfaceHeight, 1, root);
        const auto atlas = spriteAtlas();
        for (int i = 0; i < spriteCount; ++i) {
            auto sprite = std::make_shared<Layer>();
            sprite->setContents(atlas);
            sprite->setBounds(Rect(0, 0, spriteSide, spriteSide));
            sprite->setContentsRect(Rect((i % 2) * 0.5 + 3.0 / 132, ((i / 2) % 2) * 0.5 + 3.0 / 132, 60.0 / 132, 60.0 / 132));
            root->addSublayer(sprite);
            sprites.push_back(sprite);
        }
        step();
        renderer->renderAll();
    }

    /// Every sprite walks on a circle of its own, about 2 px a frame, turning as it goes.
    void step() {
        ++frame;
        for (int i = 0; i < spriteCount; ++i) {
            const double angle = frame * 0.02 + i;
            const Point centre{100.0 + (i % 5) * 380, 120.0 + (i / 5) * 260};
            sprites[static_cast<std::size_t>(i)]->setPosition(centre + Vector::fromAngle(angle, 100));
            if (turning) sprites[static_cast<std::size_t>(i)]->setTransform(AffineTransform::rotation(angle + 1.5708));
        }
    }
};

void DamageOnly(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    for (auto _ : state) {
        // The transaction's end paints the damage.
        Transaction transaction;
        scene.step();
    }
    state.counters["layers"] = spriteCount;
}
BENCHMARK(DamageOnly)->ArgName("Turning")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void FullRepaint(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    for (auto _ : state) {
        scene.step();
        scene.renderer->renderAll();
    }
    state.counters["layers"] = spriteCount;
}
BENCHMARK(FullRepaint)->ArgName("Turning")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
