/*
 * Checks the tray icon's drawing. statusIconLarge paints one state at ten pixels per point, so
 * that probes given in points land on single pixels. The tests check that holes are cut out rather
 * than painted light, that a tint recolours the opaque parts while keeping their alpha, and that
 * each state's QIcon is built once. They also write each picture out as a PNG for inspection.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Png.hpp"
#include "Support/TestApplication.hpp"
#include "UI/MenuBar/StatusIcon.hpp"

namespace grubin {
namespace {

using State = StatusIcon::State;

/// The picture drawn at 10 pixels a point, untinted.
Bitmap statusIconLarge(State state) {
    // 230 × 180 pixels holds the drawing at a scale of 10.
    std::optional<Bitmap> bitmap = Bitmap::make(230, 180);
    EXPECT_TRUE(bitmap);
    {
        // Scoped so the context is destroyed before the bitmap is moved out.
        Context context(*bitmap);
        context.scale(10, 10);
        StatusIcon::draw(context, state);
    }
    return std::move(*bitmap);
}

/// The opacity at a point of the picture (y up).
int statusIconAlpha(const Bitmap& large, double x, double y) {
    // Points become pixel indices by ×10 and flooring: 8.5, 4.5 reads pixel (85, 45).
    return large.pixelYUp(int(std::floor(x * 10)), int(std::floor(y * 10))).alpha;
}

// The weave holes and the exclamation mark are cut out: fully transparent, not merely light.
TEST(StatusIcon, HolesAndTheExclamationMarkAreCleared) {
    struct Probe {
        const char* what;
        State state;
        double x;
        double y;
        int alpha;
    };
    const Probe probes[] = {
        {"basket body", State::infested, 8.5, 4.5, 255},
        {"weave hole", State::infested, 8.5, 3.5, 0},
        {"weave hole, outer", State::paused, 5.5, 5.5, 0},
        {"quiet hole, moved", State::quiet, 11.5, 3.5, 0},
        {"quiet body under the old hole", State::quiet, 8.5, 3.5, 255},
        {"outside the basket", State::quiet, 1, 1, 0},
        {"disc", State::attention, 17.0, 13.6, 255},
        {"exclamation bar", State::attention, 19.0, 14.5, 0},
        {"exclamation dot", State::attention, 19.0, 11.95, 0},
        {"ring between disc and basket rim", State::attention, 15.0, 14.4, 0},
        {"fly's thorax", State::infested, 18.7, 12.7, 255},
        {"no badge when quiet", State::quiet, 19.0, 13.6, 0},
        {"large Z's top stroke", State::paused, 20.0, 16.4, 255},
    };
    for (const Probe& probe : probes) {
        const Bitmap large = statusIconLarge(probe.state);
        // A cleared spot must be exactly 0, while a painted one only has to exceed 240 to allow
        // for antialiasing near edges.
        if (probe.alpha == 0) {
            EXPECT_EQ(statusIconAlpha(large, probe.x, probe.y), 0) << probe.what;
        } else {
            EXPECT_GT(statusIconAlpha(large, probe.x, probe.y), 240) << probe.what;
        }
    }
}

TEST(StatusIcon, ATintKeepsTheOpacityAndTakesTheColour) {
    const Color tint{0.2, 0.6, 1.0, 1};
    const int side = 92;
    const std::optional<Bitmap> icon = StatusIcon::render(State::infested, side, tint);
    ASSERT_TRUE(icon);
    // The basket's body under the middle hole, then the hole.
    const double scale = side / StatusIcon::width;
    const double lift = (side - StatusIcon::height * scale) / 2;
    // 2.5 points up from the icon's bottom is basket body, and 3.5 points up, probed below, is the
    // middle hole.
    const Pixel body = icon->pixelYUp(int(8.5 * scale), int(lift + 2.5 * scale));
    EXPECT_EQ(body.alpha, 255);
    // The tint's channels scaled to 0–255: 0.2 gives 51 and 0.6 gives 153, with ±2 for rounding.
    EXPECT_NEAR(body.red, 51, 2);
    EXPECT_NEAR(body.green, 153, 2);
    EXPECT_EQ(body.blue, 255);
    EXPECT_EQ(icon->pixelYUp(int(8.5 * scale), int(lift + 3.5 * scale)).alpha, 0);
    // A side of 0 produces no bitmap.
    EXPECT_FALSE(StatusIcon::render(State::quiet, 0, tint));
}

TEST(StatusIcon, EachStateIsBuiltOnceAndWrittenOut) {
    // QIcon and QPixmap need a Qt GUI application to exist.
    testing::OffscreenApplication application;
    const std::filesystem::path folder = testing::testOutputFolder("MenuBar");
    const char* names[] = {"quiet", "infested", "paused", "attention"};
    int index = 0;
    for (const State state : {State::quiet, State::infested, State::paused, State::attention}) {
        const QIcon& first = StatusIcon::image(state);
        // The same address on a second call shows the icon is cached per state rather than
        // rebuilt.
        EXPECT_EQ(&first, &StatusIcon::image(state));
        EXPECT_FALSE(first.isNull());
        // One image size per entry in StatusIcon::pixelSizes.
        EXPECT_EQ(first.availableSizes().size(), std::size(StatusIcon::pixelSizes));
        const Bitmap large = statusIconLarge(state);
        writePng(large, folder / (std::string("status-icon-") + names[index] + ".png"));
        first.pixmap(64, 64).save(QString::fromStdString((folder / (std::string("status-icon-") + names[index] +
                                                                    "-tray.png")).string()));
        ++index;
    }
}

} // namespace
} // namespace grubin
