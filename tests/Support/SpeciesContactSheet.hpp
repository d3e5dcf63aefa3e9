/*
 * Renders one insect design in a fixed series of poses and lays the frames out on a contact sheet
 * four cells wide. Each pose is a copy of the resting pose with a few fields changed. All frames
 * come from one SpriteFrameRenderer that shares an ArtworkCache, and only the first cell gets the
 * design's ground shadow beneath it. The function returns false as soon as a frame or bitmap
 * fails; otherwise it returns what the sheet's write returns.
 */
#pragma once

#include <string>
#include <vector>

#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Rendering/Sprites/SpriteFrameRenderer.hpp"
#include "Support/ContactSheet.hpp"

namespace grubin::testsupport {

/// A design posed by the rig, one cell a pose: at rest over its ground shadow, mid-stride,
/// grooming, mouth out, wings spread, wings beating, and each of `engorgements` (for a species
/// that feeds on blood). Written as GRUBIN_TEST_OUTPUT_DIR/effects/<name>.png, to be looked at.
inline bool writeSpeciesContactSheet(const InsectDesign& design, const std::string& name,
                                     const std::vector<double>& engorgements = {}) {
    constexpr double scale = 2;
    const Rect canvas(-design.reach, -design.reach, 2 * design.reach, 2 * design.reach);
    ArtworkCache cache;
    SpriteFrameRenderer renderer(design, canvas, 1, scale, cache);
    // Every later pose starts as a copy of this one, so each cell differs from rest only in the
    // fields set for it.
    const InsectPose rest = SpecimenRenderer::restingPose(design.species, 100, {}, 0);

    std::vector<InsectPose> poses;
    poses.push_back(rest);
    InsectPose walking = rest;
    walking.gaitPhase = 0.25;
    walking.stride = 1;
    walking.antennaSway = 0.6;
    poses.push_back(walking);
    InsectPose grooming = rest;
    grooming.grooming = GroomingAction::frontLegs;
    grooming.groomingPhase = 0.3;
    poses.push_back(grooming);
    InsectPose feeding = rest;
    feeding.mouthExtension = 1;
    poses.push_back(feeding);
    InsectPose spread = rest;
    spread.wingSpread = 1;
    spread.altitude = 1;
    poses.push_back(spread);
    // Copied from the spread pose, so it keeps the open wings and altitude and only adds the beat.
    InsectPose beating = spread;
    beating.wingBeat = 1;
    beating.wingPhase = 0.3;
    poses.push_back(beating);
    for (const double engorgement : engorgements) {
        InsectPose fed = rest;
        fed.engorgement = engorgement;
        poses.push_back(fed);
    }

    // Cell side in pixels is the canvas width (2 × reach) times scale, rounded up: a reach of 20.3
    // gives 81.2, so 82.
    const int side = static_cast<int>(std::ceil(canvas.width() * scale));
    ContactSheet sheet(4, side, side, {0.93, 0.91, 0.86, 1});
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const auto frame = renderer.render(poses[i]);
        if (!frame) return false;
        // Only cell 0, the resting pose, goes on to be shadowed; every other frame is added as
        // rendered.
        if (i > 0) {
            sheet.add(*frame);
            continue;
        }
        auto shadowed = Bitmap::make(frame->width(), frame->height());
        if (!shadowed) return false;
        {
            Context context(*shadowed);
            context.scale(scale, scale);
            // The canvas is centred on the design's origin, so shifting by reach puts that origin
            // in the middle of the bitmap; shifting back lets the frame cover the whole canvas at
            // the same scale.
            context.translate(design.reach, design.reach);
            context.addPath(design.shadowOutline);
            context.setFillColor({0, 0, 0, 0.25});
            context.fillPath();
            context.translate(-design.reach, -design.reach);
            context.drawImage(*frame, Rect(0, 0, canvas.width(), canvas.height()));
        }
        sheet.add(*shadowed);
    }
    return sheet.write(name);
}

} // namespace grubin::testsupport
