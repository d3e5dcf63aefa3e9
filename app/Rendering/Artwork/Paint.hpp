#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Foundation/ClosedRange.hpp"
#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Geometry/Vector.hpp"
#include "Rendering/Artwork/ArtCanvas.hpp"
#include "Rendering/Canvas/Color.hpp"
#include "Rendering/Canvas/Gradient.hpp"
#include "Rendering/Canvas/Path.hpp"

/// The paint operations all insect artwork is written in. Each paints into the
/// canvas's context under its current transform, in design units; angles are radians.
///
/// Graphics state: `fill` leaves its fill colour set, and `stroke` its stroke colour, line width
/// and round cap and join, without a save and restore; so do the operations that end with such a
/// fill or stroke (`bristle` its fill colour, `shell` its rim stroke, `membrane` its tint and its
/// outline stroke). Drawing code relies on it: a line stroked afterwards with only a new colour
/// and width keeps the round cap and join. Everything else an operation sets (clips, shadows,
/// transforms, the colours and widths of `speckle`, `fuzz`, `fringe`, `compoundEye` and
/// `wingBlur`) it undoes by restoring a state it saved.
///
/// Random draws come from the canvas's source in the order each operation states, so they are
/// part of the picture.
namespace grubin::Paint {

/// The colours at the locations, pairwise (callers pass lists of one length).
Gradient gradient(const std::vector<Color>& colors, const std::vector<double>& locations);

/// Fills the path (nonzero winding).
void fill(ArtCanvas& canvas, const Path& path, Color color);
/// Strokes the path `width` wide with round caps and joins.
void stroke(ArtCanvas& canvas, const Path& path, Color color, double width);

/// An elliptical gradient about `center`: radius `rx` along its x axis turned by `rotation`, `ry`
/// across it; the last colour goes on beyond. Not clipped: callers clip first.
struct Radial {
    Point center{};
    double rx = 0;
    double ry = 0;
    std::vector<Color> colors{};
    std::vector<double> locations{};
    double rotation = 0;
};
void radial(ArtCanvas& canvas, const Radial& radial);

/// A linear gradient over the clip, extended before its start and after its end.
struct Linear {
    Point from{};
    Point to{};
    std::vector<Color> colors{};
    std::vector<double> locations{};
};
void linear(ArtCanvas& canvas, const Linear& linear);

/// A soft elliptical highlight fading to nothing at its edge.
struct Sheen {
    Point center{};
    double rx = 0;
    double ry = 0;
    Color color{};
    double rotation = 0;
};
void sheen(ArtCanvas& canvas, const Sheen& sheen);

/// A shadow cast inward from the path's edge; blur and offset in design units.
struct InnerShadow {
    Color color{};
    double blur = 0;
    Vector offset{};
};
void innerShadow(ArtCanvas& canvas, const Path& path, const InnerShadow& shadow);

/// A lacquered, rounded body plate: shading from `light` through `base` to `dark`, a rim shadow
/// of strength `rim`, a gloss highlight of strength `gloss` (none at 0), and a thin dark rim line.
struct Shell {
    Color light{};
    Color base{};
    Color dark{};
    double gloss = 0;
    double rim = 0;
    /// Where the light falls, as fractions of the path's box from its centre.
    Vector highlightShift{0.08, 0.12};
};
void shell(ArtCanvas& canvas, const Path& path, const Shell& shell);

/// Random dots inside the path. Draws per dot: its radius, then x and y of its centre.
struct Speckle {
    int count = 0;
    ClosedRange<double> radius{0, 0};
    Color color{};
};
void speckle(ArtCanvas& canvas, const Path& path, const Speckle& speckle);

/// One tapered hair, tooth or claw, filled: from `root` along `angle`, its middle bent toward
/// angle + curl. No draws.
struct Bristle {
    Point root{};
    double angle = 0;
    double length = 0;
    double width = 0;
    Color color{};
    double curl = 0;
};
void bristle(ArtCanvas& canvas, const Bristle& bristle);

/// Short curved hairs from random points of `in`, clipped to `clip` when given, all stroked at
/// once. Each hair points along `direction` (or a random angle when there is none) turned by up
/// to `spread` either way. Draws per hair: x and y of its root, the random angle only when there
/// is no direction, the spread, the length.
struct Fuzz {
    const Path* clip = nullptr;
    Rect in{};
    int count = 0;
    ClosedRange<double> length{0, 0};
    double width = 0;
    Color color{};
    std::optional<double> direction{};
    double spread = 0;
};
void fuzz(ArtCanvas& canvas, const Fuzz& fuzz);

/// Straight hairs standing out from each point of `along`, away from `outward`, `density` per
/// point. Draws per hair: x and y jitter of its root, its direction's jitter, its length.
struct Fringe {
    std::vector<Point> along{};
    Point outward{};
    ClosedRange<double> length{0, 0};
    double width = 0;
    Color color{};
    int density = 0;
};
void fringe(ArtCanvas& canvas, const Fringe& fringe);

/// A faceted, shaded insect eye in the ellipse of radii rx and ry about `center`, turned by
/// `rotation`; `facet` is the facets' spacing. No draws.
struct CompoundEye {
    Point center{};
    double rx = 0;
    double ry = 0;
    double rotation = 0;
    Color light{};
    Color base{};
    Color dark{};
    double facet = 1;
};
void compoundEye(ArtCanvas& canvas, const CompoundEye& eye);

/// The facet lattice of an eye: rows 0.866·facet apart and columns facet apart, enough to cover
/// the eye's unturned box.
struct FacetLattice {
    std::int64_t rows = 0;
    std::int64_t columns = 0;

    friend bool operator==(const FacetLattice&, const FacetLattice&) = default;
};
/// None (0 × 0) for a facet that is not positive or a size that is not finite.
FacetLattice facetLattice(double rx, double ry, double facet);

/// A translucent, iridescent wing with its veins.
struct Membrane {
    Path outline{};
    Color tint{};
    std::vector<Path> veins{};
    Color veinColor{};
    double veinWidth = 0;
};
void membrane(ArtCanvas& canvas, const Membrane& membrane);

/// The blur of a beating wing: a fan from the origin along +x, `length` long, `halfAngle` to
/// either side, with `streaks` streaks across it.
struct WingBlur {
    double length = 0;
    double halfAngle = 0;
    Color color{};
    int streaks = 0;
};
void wingBlur(ArtCanvas& canvas, const WingBlur& blur);

/// One streak of a wing blur: its direction and the alpha its colour takes.
struct BlurStreak {
    double angle = 0;
    double alpha = 0;
};
/// The streaks in painting order: the first at −halfAngle, the last (of two or more) at +halfAngle,
/// faintest in the middle.
std::vector<BlurStreak> wingBlurStreaks(double halfAngle, int streaks);

} // namespace grubin::Paint
