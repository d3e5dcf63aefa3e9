/*
 * Renders a standing design into one bitmap for inspection. A square canvas sized from the
 * design's reach is cleared and scaled to design units, with the origin at its centre, and the
 * shadow outline goes down first. Each body part is queued as a layer with its depth, and the
 * layers are painted in ascending depth. Paired parts are drawn twice, the second time mirrored
 * across the x axis. Each part bitmap is fetched from the cache under a key built from the species
 * and the part name.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Foundation/RawValue.hpp"
#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Context.hpp"

namespace grubin::testsupport {

/// A whole design laid out standing, from its cached part bitmaps, to be looked at: every part at
/// its mount and rest angle, both sides of each pair, stacked by depth, over a pale ground with
/// the shadow outline. It only places bitmaps; how a live insect is posed is the rig's.
inline Bitmap sketchDesign(const InsectDesign& design, double pixelsPerUnit, ArtworkCache& cache) {
    // Adds a 20% margin beyond the reach on each side. At reach 10 and 4 pixels per unit, half is
    // 12 and the side is ceil(96) = 96 pixels.
    const double half = 1.2 * design.reach;
    const int side = static_cast<int>(std::ceil(2 * half * pixelsPerUnit));
    auto bitmap = Bitmap::make(side, side);
    {
        Context context(*bitmap);
        context.setFillColor({0.95, 0.93, 0.88, 1});
        context.fillRect(Rect(0, 0, side, side));
        // Scaling first puts the translation in design units, which places the design origin at
        // the bitmap centre.
        context.scale(pixelsPerUnit, pixelsPerUnit);
        context.translate(half, half);
        context.setFillColor({0, 0, 0, 0.18});
        context.addPath(design.shadowOutline);
        context.fillPath();

        const std::string species(rawValue(design.species));
        const auto place = [&](const PartArt& part, const std::string& name, bool mirrored) {
            const auto image = cache.image(part, species + "." + name, pixelsPerUnit, mirrored);
            if (!image) return;
            const Rect& c = part.canvas;
            // A mirrored part is drawn into its canvas reflected across the x axis, spanning -maxY
            // up to -minY.
            context.drawImage(*image, mirrored ? Rect(c.minX(), -c.maxY(), c.width(), c.height()) : c);
        };
        // A chain of segments from a mount, each turned by its angle relative to the one before.
        const auto chain = [&](Point mount, const std::vector<PartArt>& segments, const std::vector<double>& lengths,
                               const std::vector<double>& angles, const std::string& name, bool mirrored) {
            // Mirroring negates both the mount's y and every angle, which reflects the whole
            // chain.
            const double sign = mirrored ? -1 : 1;
            context.save();
            context.translate(mount.x, sign * mount.y);
            for (std::size_t i = 0; i < segments.size(); ++i) {
                // Each segment after the first starts at the end of the one before, and the
                // rotations add up. lengths therefore needs at least one entry fewer than
                // segments, and angles one per segment.
                if (i > 0) context.translate(lengths[i - 1], 0);
                context.rotate(sign * angles[i]);
                place(segments[i], name + std::to_string(i), mirrored);
            }
            context.restore();
        };

        struct Layer {
            double z;
            std::function<void()> paint;
        };
        std::vector<Layer> layers;
        // Leg bitmaps are keyed as legN.i by pair and segment index, and both sides share the key.
        layers.push_back({design.legsZ, [&] {
                              for (const LegDesign& leg : design.legs) {
                                  for (const bool mirrored : {false, true}) {
                                      chain(leg.mount, leg.segments, leg.lengths, leg.rest,
                                            "leg" + std::to_string(leg.pair) + ".", mirrored);
                                  }
                              }
                          }});
        layers.push_back({design.abdomenZ, [&] {
                              context.save();
                              context.translate(design.abdomenMount.x, design.abdomenMount.y);
                              place(design.abdomen, "abdomen", false);
                              context.restore();
                          }});
        layers.push_back({design.thoraxZ, [&] { place(design.thorax, "thorax", false); }});
        layers.push_back({design.headZ, [&] {
                              context.save();
                              context.translate(design.headMount.x, design.headMount.y);
                              // Mandibles are drawn before the head, so the head covers their
                              // bases. Antennae and the crumb come after and sit on top.
                              if (const auto* jaws = design.mouth.mandibles()) {
                                  for (const bool mirrored : {false, true}) {
                                      const double sign = mirrored ? -1 : 1;
                                      context.save();
                                      context.translate(jaws->mount.x, sign * jaws->mount.y);
                                      context.rotate(sign * jaws->restAngle);
                                      place(jaws->art, "mandible", mirrored);
                                      context.restore();
                                  }
                              }
                              place(design.head, "head", false);
                              if (design.antennae) {
                                  for (const bool mirrored : {false, true}) {
                                      chain(design.antennae->mount, design.antennae->segments, design.antennae->lengths,
                                            design.antennae->rest, "antenna", mirrored);
                                  }
                              }
                              if (design.crumb) {
                                  context.save();
                                  context.translate(design.crumbMount.x, design.crumbMount.y);
                                  place(*design.crumb, "crumb", false);
                                  context.restore();
                              }
                              context.restore();
                          }});
        // The stable sort keeps the push order (legs, abdomen, thorax, head) among layers of equal
        // depth. The lowest depth is painted first and ends up underneath.
        std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.z < b.z; });
        for (const Layer& layer : layers) layer.paint();
    }
    // The context went out of scope with its block, so drawing is done before the bitmap is moved
    // out.
    return std::move(*bitmap);
}

} // namespace grubin::testsupport
