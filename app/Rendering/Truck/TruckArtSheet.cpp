/*
 * Draws the full set of truck pictures for a scale and keeps the last set made in a process-wide
 * cache behind a mutex. `sheet` returns the cached set when the scale matches exactly and
 * otherwise draws and replaces it, counting each draw for `sheetsDrawn`. `scale` turns a truck
 * height and display pixel scale into the quarter-step scale that `sheet` and `prepare` key on.
 * The shell and shadow makers here paint through the shared `draw` routine.
 */
#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Truck/TruckArt.hpp"
#include "Rendering/Truck/TruckArtDrawing.hpp"

namespace grubin::TruckArt {

namespace {

struct TruckSheetCache {
    std::mutex lock;
    std::optional<Sheet> baked;
    std::uint64_t drawn = 0;
};

TruckSheetCache& truckSheetCache() {
    static TruckSheetCache cache;
    return cache;
}

Sheet drawSheet(double scale) {
    Sheet made;
    made.scale = scale;
    made.under = makeUnder(scale);
    made.shell = makeShell(scale);
    made.wheel = makeWheel(scale);
    made.wheelSpun = makeWheelSpun(scale);
    made.arm = makeArm(scale);
    made.brakeGlow = makeBrakeGlow(scale);
    made.reverseGlow = makeReverseGlow(scale);
    made.beaconGlow = makeBeaconGlow(scale);
    made.headlightGlow = makeHeadlightGlow(scale);
    made.shadow = makeShadow(scale);
    made.debris = makeDebris(scale);
    return made;
}

} // namespace

Sheet sheet(double scale) {
    TruckSheetCache& cache = truckSheetCache();
    const std::lock_guard guard(cache.lock);
    // Exact comparison works because callers pass quarter steps; a different scale replaces the
    // one cached set, so alternating scales redraw each time.
    if (cache.baked && cache.baked->scale == scale) return *cache.baked;
    // Drawing happens under the lock, which is why other callers wait meanwhile.
    cache.baked = drawSheet(scale);
    ++cache.drawn;
    return *cache.baked;
}

double scale(double height, double pixelScale) {
    // Not-a-number compares false everywhere: let it count as the smallest value.
    const double pixels = std::isnan(pixelScale) ? 1 : std::max(1.0, pixelScale);
    const double quarters = std::ceil(height / 88 * pixels * 4) / 4;
    if (std::isnan(quarters)) return 2;
    return std::min(4.0, std::max(2.0, quarters));
}

Sheet prepare(double height, double pixelScale) { return sheet(scale(height, pixelScale)); }

std::uint64_t sheetsDrawn() {
    TruckSheetCache& cache = truckSheetCache();
    const std::lock_guard guard(cache.lock);
    return cache.drawn;
}

std::shared_ptr<const Bitmap> makeShell(double scale) {
    return draw({frameWidth, frameHeight}, scale, {0, 0}, [](Context& context) {
        body(context);
        cab(context);
        details(context);
        wheelLight(context);
    });
}

void wheelLight(Context& context) {
    for (const Point centre : wheelCentres) {
        context.save();
        // A disc of the wheel radius 21 at each wheel centre; the clip keeps the shading inside
        // it, light at the top and dark below.
        context.addEllipse(Rect(centre.x - 21, centre.y - 21, 42, 42));
        context.clip(FillRule::nonZero);
        linear(context, {0, centre.y + 21}, {0, centre.y - 21},
               {Ink::white(0.16), Ink::white(0.03), Ink::black(0.06), Ink::black(0.34)}, {0, 0.35, 0.62, 1});
        context.restore();
    }
}

std::shared_ptr<const Bitmap> makeShadow(double scale) {
    return draw({260, 34}, scale, {0, 0}, [](Context& context) {
        context.save();
        // Centres the disc in the 260 × 34 canvas and squashes y by 17/130, so the 130-radius
        // radial gradient becomes an ellipse that just fills it.
        context.translate(130, 17);
        context.scale(1, 17.0 / 130);
        radial(context, {0, 0}, 130, {Ink::hex(0x0B0E12, 0.42), Ink::hex(0x0B0E12, 0.22), Ink::hex(0x0B0E12, 0)},
               {0, 0.55, 1});
        context.restore();
    });
}

} // namespace grubin::TruckArt
