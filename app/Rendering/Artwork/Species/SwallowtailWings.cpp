#include <numbers>
#include <vector>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/SwallowtailDesign.hpp"

namespace grubin {

namespace {

using Ink::hex;

constexpr int scaleSpecks = 160;

/// What sets one wing apart in the drawing.
struct WingLook {
    const Path& outline;
    bool isForewing;
    /// The membrane glow's centre and radii.
    Point glowCenter;
    double glowRx;
    double glowRy;
    Point veinRoot;
    std::vector<Point> veinEnds;
    Point sheenCenter;
    double sheenRotation;
};

WingLook hindwingLook() {
    return {.outline = SwallowtailDesign::hindwing(),
            .isForewing = false,
            .glowCenter = {4, -6},
            .glowRx = 88,
            .glowRy = 82,
            .veinRoot = {6, -4},
            // The first four end in the margin's points, the fifth runs into the tail.
            .veinEnds = {{86, -22}, {82, -38}, {74, -52}, {62, -64}, {50, -96}, {26, -72}},
            .sheenCenter = {40, -26},
            .sheenRotation = -0.5};
}

WingLook forewingLook() {
    return {.outline = SwallowtailDesign::forewing(),
            .isForewing = true,
            .glowCenter = {4, 2},
            .glowRx = 112,
            .glowRy = 86,
            .veinRoot = {6, 2},
            .veinEnds = {{112, 48}, {106, 34}, {99, 20}, {93, 6}, {86, -8}, {62, -14}},
            .sheenCenter = {40, 14},
            .sheenRotation = 0.3};
}

/// The glowing band across the forewing's outer third, with its bright core and the dark streaks
/// inside it.
void paintForewingMarks(ArtCanvas& c) {
    Context& context = c.context;
    Path band;
    band.moveTo({86, 38});
    band.curveTo({82, 22}, {76, 4}, {72, -12});
    context.save();
    context.setShadow({0, 0}, c.blur(4), hex(0x5CF2E0, 0.95));
    Paint::stroke(c, band, hex(0x7FF2DC, 0.95), 5.5);
    context.restore();
    Paint::stroke(c, band, hex(0xD8FFF4, 0.85), 2);
    for (int i = 0; i < 5; ++i) {
        Path streak;
        streak.moveTo({30, -2.0 + 3 * i});
        streak.lineTo({66, -4.0 + 6 * i});
        Paint::stroke(c, streak, hex(0x0A2A2A, 0.3), 2);
    }
}

/// The blue patch, the red lunules inside the scallops and the eyespot beside the tail.
void paintHindwingMarks(ArtCanvas& c) {
    Paint::radial(c, {.center = {60, -44},
                      .rx = 34,
                      .ry = 26,
                      .colors = {hex(0x8AE6FF, 0.98), hex(0x3AA8FF, 0.8), hex(0x1E5CC8, 0)},
                      .locations = {0, 0.55, 1},
                      .rotation = 0});
    struct Lunule {
        Point center;
        double radius;
    };
    for (const Lunule& lunule : {Lunule{{78, -34}, 3.2}, Lunule{{70, -50}, 3.6}, Lunule{{58, -61}, 3.6}}) {
        Path arc;
        arc.addArc(lunule.center, lunule.radius, -0.4, 2.4, false);
        Paint::stroke(c, arc, hex(0xFF6C8C, 0.95), 1.8);
    }
    Paint::fill(c, ArtShape::ellipse({30, -64}, 6.5, 5, 0), hex(0xFF5A48));
    Paint::fill(c, ArtShape::ellipse({30, -64.5}, 3.4, 2.6, 0), hex(0x0A0806));
    Paint::sheen(c, {.center = {32, -62.5}, .rx = 1.6, .ry = 1.1, .color = hex(0xA8ECFF, 0.95), .rotation = 0});
}

void paintWing(ArtCanvas& c, const WingLook& look) {
    Context& context = c.context;
    const Path& outline = look.outline;
    if (look.isForewing) {
        // The cast shadow on the hindwing: device pixels, so it falls the same way in the
        // mirrored image.
        context.save();
        context.setShadow({0, -c.blur(0.8)}, c.blur(2), Ink::black(0.5));
        Paint::fill(c, outline, SwallowtailDesign::velvet);
        context.restore();
    }
    Paint::fill(c, outline, SwallowtailDesign::velvet);

    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    Paint::radial(c, {.center = look.glowCenter,
                      .rx = look.glowRx,
                      .ry = look.glowRy,
                      .colors = {hex(0xA8F5B4, 0.97), hex(0x6BE3A2, 0.92), hex(0x33C7C2, 0.82), hex(0x1E8FD6, 0.45),
                                 hex(0x123A6A, 0)},
                      .locations = {0, 0.3, 0.56, 0.8, 1},
                      .rotation = 0});
    Paint::speckle(c, outline, {.count = scaleSpecks, .radius = {0.5, 1.1}, .color = hex(0xDFFFE6, 0.14)});
    if (look.isForewing) {
        paintForewingMarks(c);
    } else {
        paintHindwingMarks(c);
    }
    // One stroke for all veins; the round caps and joins stay set from the strokes before.
    context.setStrokeColor(hex(0x06201E, 0.35));
    context.setLineWidth(0.6);
    for (const Point end : look.veinEnds) {
        context.moveTo(look.veinRoot);
        context.quadTo({0.45 * end.x, 0.35 * end.y}, end);
    }
    context.strokePath();
    Paint::sheen(c, {.center = look.sheenCenter, .rx = 40, .ry = 14, .color = Ink::white(0.14),
                     .rotation = look.sheenRotation});
    context.restore();

    Paint::stroke(c, outline, hex(0x050504, 0.8), 0.8);
}

void paintWingPair(ArtCanvas& c) {
    // The forewing last, so it lies on top and its shadow falls on the hindwing.
    paintWing(c, hindwingLook());
    paintWing(c, forewingLook());
    // On the hindwing's scallops, at its edge: unclipped.
    for (const Point dot : {Point{85, -30}, Point{79, -45}, Point{69, -58}}) {
        Paint::sheen(c, {.center = dot, .rx = 1.6, .ry = 1.2, .color = hex(0xF4F0E0, 0.9), .rotation = 0});
    }
}

} // namespace

const Path& SwallowtailDesign::forewing() {
    static const Path path = [] {
        Path p;
        p.moveTo({2, 3});
        p.curveTo({38, 20}, {86, 38}, {114, 50});
        p.curveTo({104, 30}, {92, 8}, {86, -10});
        p.curveTo({60, -16}, {28, -12}, {8, -8});
        p.close();
        return p;
    }();
    return path;
}

const Path& SwallowtailDesign::hindwing() {
    static const Path path = [] {
        Path p;
        p.moveTo({4, -2});
        p.curveTo({40, -6}, {74, -10}, {86, -22});
        // The three scallops of the outer margin.
        p.quadTo({88, -29}, {82, -38});
        p.quadTo({82, -44}, {74, -52});
        p.quadTo({72, -57}, {62, -64});
        // The tail.
        p.curveTo({58, -74}, {52, -88}, {54, -98});
        p.curveTo({55, -104}, {45, -103}, {44, -96});
        p.curveTo({44, -86}, {45, -76}, {42, -70});
        p.quadTo({36, -66}, {26, -72});
        p.curveTo({10, -60}, {4, -30}, {4, -2});
        p.close();
        return p;
    }();
    return path;
}

const PartArt& SwallowtailDesign::wing() {
    // The forewing's tip (to y = 50) is cut off at the canvas's top edge.
    static const PartArt part{Rect(-4, -108, 128, 156), paintWingPair};
    return part;
}

const WingDesign& SwallowtailDesign::wings() {
    static const WingDesign design{.mount = {24, -6},
                                   .art = wing(),
                                   .blur = {Rect(0, 0, 1, 1), [](ArtCanvas&) {}},
                                   .restAngle = -std::numbers::pi / 2,
                                   .spreadAngle = -std::numbers::pi / 2,
                                   .flapAmplitude = 0,
                                   .showsStrokes = true,
                                   .foreshortens = true,
                                   .hiddenAtRest = false};
    return design;
}

} // namespace grubin
