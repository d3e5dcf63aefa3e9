// The interface kit's costs:
//   - each of the six textures generated from its seed (goal: all six together under 50 ms),
//     with the bytes of its image and of its floating-point canvas;
//   - each control painted at a device pixel ratio of 2 at rest with its blurred shadows and
//     pictures cached ("warm") and, side by side, with both caches emptied before every paint
//     ("cold") (goal: warm under 0.3 ms and at least 5 times faster than cold); and halfway
//     through its animation, when every layer is painted afresh over the cached shadows
//     ("moving").
// Runs on Qt's offscreen platform; no display needed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>
#include <functional>
#include <memory>

#include "Foundation/ManualMainLoop.hpp"
#include "UI/Components/BrassPlate.hpp"
#include "UI/Components/Card.hpp"
#include "UI/Components/CounterStepper.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/InsetNumberField.hpp"
#include "UI/Components/MetalKey.hpp"
#include "UI/Components/MetalSegmented.hpp"
#include "UI/Components/Odometer.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Texture.hpp"

namespace {

using namespace grubin;

constexpr double devicePixelRatio = 2;

void TextureGeneration(benchmark::State& state) {
    const auto kind = static_cast<TextureKind>(state.range(0));
    const TextureRecipe& recipe = textureRecipe(kind);
    for (auto _ : state) {
        QImage image = Texture::make(kind);
        benchmark::DoNotOptimize(image.constBits());
    }
    const double pixels = double(recipe.width) * recipe.height;
    state.counters["imageBytes"] = pixels * 4;
    state.counters["canvasBytes"] = pixels * 3 * sizeof(float);
}

void AllSixTextures(benchmark::State& state) {
    for (auto _ : state)
        for (const TextureKind kind : allTextureKinds) benchmark::DoNotOptimize(Texture::make(kind).constBits());
}

struct Kit {
    ManualMainLoop loop;
    AnimationDriver animations{loop};
};

Kit& kit() {
    static Kit shared;
    return shared;
}

using Factory = std::function<std::unique_ptr<QWidget>()>;
/// Puts a control halfway through one of its animations.
using Motion = std::function<void(QWidget&)>;

enum class Mode { warm, cold, moving };

void paintControl(benchmark::State& state, const Factory& make, const Motion& motion, Mode mode) {
    std::unique_ptr<QWidget> widget = make();
    widget->resize(widget->sizeHint().expandedTo(QSize(40, 20)));
    if (widget->layout() != nullptr) widget->layout()->activate();
    QImage target(widget->size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(devicePixelRatio);
    if (mode == Mode::moving) motion(*widget);
    // Textures are made once per process and stay; the first paint fills the caches.
    widget->render(&target);
    for (auto _ : state) {
        if (mode == Mode::cold) {
            state.PauseTiming();
            ShadowCache::shared().clear();
            LayerCache::shared().clear();
            state.ResumeTiming();
        }
        target.fill(Qt::transparent);
        widget->render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(target.constBits());
    }
    // Let the control come to rest before it goes.
    kit().loop.advance(5);
}

void registerControl(const char* name, Factory make, Motion motion = {}) {
    const auto add = [&](const char* modeName, Mode mode) {
        benchmark::RegisterBenchmark((std::string("Paint/") + name + "/" + modeName).c_str(),
                                     [make, motion, mode](benchmark::State& state) { paintControl(state, make, motion, mode); })
            ->Unit(benchmark::kMicrosecond);
    };
    add("warm", Mode::warm);
    add("cold", Mode::cold);
    if (motion) add("moving", Mode::moving);
}

void press(QWidget& widget, QPointF position) {
    QMouseEvent event(QEvent::MouseButtonPress, position, position, widget.mapToGlobal(position), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Presses the control's middle and lets the press spring run a few frames.
void pressHalfway(QWidget& widget) {
    press(widget, QRectF(widget.rect()).center());
    kit().loop.advance(0.03);
}

void registerControls() {
    registerControl("GelButton", [] {
        return std::make_unique<GelButton>(kit().animations, QStringLiteral("Empty Trash"),
                                           GelButtonStyle{GelButtonStyle::Tint::red, false});
    }, pressHalfway);
    registerControl("IndicatorLamp", [] { return std::make_unique<IndicatorLamp>(kit().animations, IndicatorLamp::Glow::green, 14); },
                    [](QWidget& widget) {
                        static_cast<IndicatorLamp&>(widget).setGlow(IndicatorLamp::Glow::off);
                        kit().loop.advance(0.15);
                    });
    registerControl("SkeuoSwitch", [] { return std::make_unique<SkeuoSwitch>(kit().animations, true); }, [](QWidget& widget) {
        auto& control = static_cast<SkeuoSwitch&>(widget);
        press(control, control.trackFrame().center());
        control.setOn(false);
        kit().loop.advance(0.05);
    });
    registerControl("MetalKey", [] {
        return std::make_unique<MetalKey>(kit().animations,
                                          [](QPainter& painter, const QRectF& frame) { SignGlyph{true}.paint(painter, frame.center()); });
    }, pressHalfway);
    registerControl("CounterStepper", [] { return std::make_unique<CounterStepper>(kit().animations, 7, true, true); });
    registerControl("Odometer", [] { return std::make_unique<Odometer>(kit().animations, 42, 2); }, [](QWidget& widget) {
        static_cast<Odometer&>(widget).setValue(53);
        kit().loop.advance(0.05);
    });
    registerControl("MetalSegmented", [] {
        return std::make_unique<MetalSegmented>(
            kit().animations, QStringList{QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")}, 1);
    }, [](QWidget& widget) {
        static_cast<MetalSegmented&>(widget).setSelection(2);
        kit().loop.advance(0.05);
    });
    registerControl("InsetNumberField", [] { return std::make_unique<InsetNumberField>(500, ClosedRange<std::int64_t>{1, 100000}); });
    registerControl("Card", [] {
        auto card = std::make_unique<Card>();
        card->setContent(new QLabel(QStringLiteral("Card")));
        return card;
    });
    registerControl("BrassPlate", [] { return std::make_unique<BrassPlate>(kit().animations, true); });
}

} // namespace

BENCHMARK(TextureGeneration)->DenseRange(0, static_cast<int>(allTextureKinds.size()) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(AllSixTextures)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    registerControls();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
