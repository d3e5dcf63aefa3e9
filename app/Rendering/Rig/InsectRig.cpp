/*
 * Builds an insect's layer tree from a copy of its design. Each part gets one layer, with bounds,
 * anchor and cached bitmap set by `configure`. The shadow is built first, then the legs, abdomen
 * and optional blood meal, thorax, head group and wings. Paired parts are built right side first,
 * then mirrored. The tree is never rebuilt, and `apply` later only transforms it. Part bitmaps are
 * looked up in the cache under a key made of the species, a dot and the part's suffix.
 */
#include "Rendering/Rig/InsectRig.hpp"

#include "Rendering/Artwork/Ink.hpp"

namespace grubin {

namespace {

/// The shadow's canvas reaches this far beyond the outline, room for the blur to fade out.
constexpr double shadowMargin = 14;
constexpr double shadowBlur = 4.5;
/// The silhouette is drawn this many canvas heights above the bitmap, so only its shadow lands.
constexpr double shadowLiftInHeights = 4;

/// Where a part's joint sits for one side: the right side as designed, the left mirrored.
Point sideMount(Point mount, bool isLeft) { return {mount.x, isLeft ? -mount.y : mount.y}; }

/// Where segment k ≥ 1 of a chain hangs in the segment before; at its joint when a design gives
/// too few lengths.
Point hangingPoint(const std::vector<double>& lengths, std::size_t k) {
    // `lengths[k - 1]` is the length of the segment before, so segment k hangs at that segment's
    // far end on its x axis. Example: lengths {6, 4} put segment 2 at (4, 0).
    return {k - 1 < lengths.size() ? lengths[k - 1] : 0, 0};
}

} // namespace

std::string InsectRig::artworkKey(InsectSpecies species, std::string_view suffix) {
    std::string key(rawValue(species));
    key += '.';
    key += suffix;
    return key;
}

std::string InsectRig::legSuffix(int pair, std::size_t segment) {
    // Example: pair 1, segment 2 gives "leg1.2".
    return "leg" + std::to_string(pair) + "." + std::to_string(segment);
}

std::string InsectRig::antennaSuffix(std::size_t segment) { return "antenna." + std::to_string(segment); }

PartArt InsectRig::shadowArt(const Path& outline) {
    // A negative inset grows the outline's bounds by `shadowMargin` on every side, so the blur has
    // room to fade inside the canvas.
    const Rect canvas = outline.bounds().insetBy(-shadowMargin, -shadowMargin);
    return {canvas, [outline, height = canvas.height()](ArtCanvas& art) {
                Context& context = art.context;
                // The shadow's offset is the same lift as the translate below, converted from
                // units to pixels and given the opposite sign, so the blurred shadow falls back
                // onto the outline's place while the silhouette itself lands outside the canvas.
                // Example: canvas height 40 at 2 pixels per unit gives a lift of 160 units and an
                // offset of −320 pixels.
                context.setShadow({0, -shadowLiftInHeights * height * art.pixelsPerUnit}, art.blur(shadowBlur),
                                  Ink::black(1));
                context.translate(0, shadowLiftInHeights * height);
                context.addPath(outline);
                context.setFillColor(Ink::black(1));
                context.fillPath(FillRule::nonZero);
            }};
}

// Members are set up in declaration order. The body runs only after `cache_` is bound, and every
// `configure` call in the body needs it. `design_` is a copy, and `legs_` keeps pointers into that
// copy's legs, so the rig cannot be copied.
InsectRig::InsectRig(const InsectDesign& design, double pixelsPerUnit, ArtworkCache& cache)
    : species_(design.species),
      pixelsPerUnit_(pixelsPerUnit),
      root_(std::make_shared<Layer>()),
      shadow_(std::make_shared<Layer>()),
      design_(design),
      abdomen_(std::make_shared<Layer>()),
      headGroup_(std::make_shared<Layer>()),
      cache_(cache) {
    const double reach = design_.reach;
    // A square of side 2·reach centred on the body origin; the 0.5 anchor makes the root turn and
    // scale about that origin.
    root_->setBounds(Rect(-reach, -reach, 2 * reach, 2 * reach));
    root_->setAnchorPoint({0.5, 0.5});

    buildShadow();
    buildLegs();

    configure(*abdomen_, design_.abdomen, "abdomen", false);
    abdomen_->setPosition(design_.abdomenMount);
    abdomen_->setZPosition(design_.abdomenZ);
    root_->addSublayer(abdomen_);
    // The blood meal sits at the abdomen's origin as its child, so it scales with the abdomen; it
    // starts invisible until a pose's engorgement raises its opacity.
    if (design_.bloodMeal) {
        bloodMeal_ = makeLayer(*design_.bloodMeal, "blood", false);
        bloodMeal_->setPosition({0, 0});
        bloodMeal_->setOpacity(0);
        abdomen_->addSublayer(bloodMeal_);
    }

    const auto thorax = makeLayer(design_.thorax, "thorax", false);
    thorax->setPosition({0, 0});
    thorax->setZPosition(design_.thoraxZ);
    root_->addSublayer(thorax);

    buildHead();
    buildWings();
}

void InsectRig::configure(Layer& layer, const PartArt& art, std::string_view suffix, bool mirrored) {
    const Rect& canvas = art.canvas;
    // Mirroring reflects the canvas across the x axis: a y range of [−2, 6] becomes [−6, 2].
    const Rect rect = mirrored ? Rect(canvas.minX(), -canvas.maxY(), canvas.width(), canvas.height()) : canvas;
    layer.setBounds(rect);
    // The anchor's unit coordinates land on the part's origin. Example: minX −3 and width 12 give
    // 0.25; the mirrored y range [−6, 2] gives 6 / 8 = 0.75.
    layer.setAnchorPoint({-rect.minX() / rect.width(), -rect.minY() / rect.height()});
    // Both sides share one key; `mirrored` is passed alongside so the cache can tell the right
    // image from the left.
    layer.setContents(cache_.image(art, artworkKey(species_, suffix), pixelsPerUnit_, mirrored));
}

std::shared_ptr<Layer> InsectRig::makeLayer(const PartArt& art, std::string_view suffix, bool mirrored) {
    auto layer = std::make_shared<Layer>();
    configure(*layer, art, suffix, mirrored);
    return layer;
}

void InsectRig::buildShadow() { configure(*shadow_, shadowArt(design_.shadowOutline), "shadow", false); }

void InsectRig::buildLegs() {
    for (const LegDesign& leg : design_.legs) {
        // Right side first, then left. Each leg ends up with two entries in `legs_`, in that
        // order.
        for (const bool isLeft : {false, true}) {
            Layer* parent = root_.get();
            std::vector<std::shared_ptr<Layer>> chain;
            // Each segment is added to the one before it, so a turn of an inner joint carries
            // every outer segment with it. Only the first segment is placed at the side's mount
            // and given the legs' z position.
            for (std::size_t k = 0; k < leg.segments.size(); ++k) {
                auto segment = makeLayer(leg.segments[k], legSuffix(leg.pair, k), isLeft);
                if (k == 0) {
                    segment->setPosition(sideMount(leg.mount, isLeft));
                    segment->setZPosition(design_.legsZ);
                } else {
                    segment->setPosition(hangingPoint(leg.lengths, k));
                }
                parent->addSublayer(segment);
                parent = segment.get();
                chain.push_back(std::move(segment));
            }
            legs_.push_back({&leg, isLeft, std::move(chain)});
        }
    }
}

void InsectRig::buildHead() {
    const double reach = design_.reach;
    headGroup_->setBounds(Rect(-reach, -reach, 2 * reach, 2 * reach));
    headGroup_->setPosition(design_.headMount);
    headGroup_->setZPosition(design_.headZ);
    root_->addSublayer(headGroup_);

    // A proboscis makes one unmirrored mouthpart, and mandibles make a right and left pair. A
    // design with neither makes no mouthpart.
    if (const auto* proboscis = design_.mouth.proboscis()) {
        auto layer = makeLayer(proboscis->art, "mouth", false);
        layer->setPosition(proboscis->mount);
        // Inside the head group: mouthparts at 0 under the head at 1, antenna bases at 2 above it,
        // and the crumb at 3 on top.
        layer->setZPosition(0);
        headGroup_->addSublayer(layer);
        mouthparts_.push_back({false, std::move(layer)});
    } else if (const auto* mandibles = design_.mouth.mandibles()) {
        for (const bool isLeft : {false, true}) {
            auto layer = makeLayer(mandibles->art, "mandible", isLeft);
            layer->setPosition(sideMount(mandibles->mount, isLeft));
            layer->setZPosition(0);
            headGroup_->addSublayer(layer);
            mouthparts_.push_back({isLeft, std::move(layer)});
        }
    }

    const auto head = makeLayer(design_.head, "head", false);
    head->setPosition({0, 0});
    head->setZPosition(1);
    headGroup_->addSublayer(head);

    if (design_.antennae) {
        const AntennaDesign& antenna = *design_.antennae;
        for (const bool isLeft : {false, true}) {
            Layer* parent = headGroup_.get();
            std::vector<std::shared_ptr<Layer>> chain;
            // Chained like the legs: each segment is added to the one before it, and only the base
            // sits at the mount.
            for (std::size_t k = 0; k < antenna.segments.size(); ++k) {
                auto segment = makeLayer(antenna.segments[k], antennaSuffix(k), isLeft);
                if (k == 0) {
                    segment->setPosition(sideMount(antenna.mount, isLeft));
                    segment->setZPosition(2);
                } else {
                    segment->setPosition(hangingPoint(antenna.lengths, k));
                }
                parent->addSublayer(segment);
                parent = segment.get();
                chain.push_back(std::move(segment));
            }
            antennae_.push_back({isLeft, std::move(chain)});
        }
    }

    if (design_.crumb) {
        crumb_ = makeLayer(*design_.crumb, "crumb", false);
        crumb_->setPosition(design_.crumbMount);
        crumb_->setZPosition(3);
        // Hidden until a pose reports that the insect is carrying something.
        crumb_->setHidden(true);
        headGroup_->addSublayer(crumb_);
    }
}

void InsectRig::buildWings() {
    // Elytra cover wings; a design without wings shows neither.
    if (!design_.wings) return;
    const WingDesign& wing = *design_.wings;
    // Blur and wing share a mount. The blur sits at `wingsZ`, below both wings, and the right wing
    // at +1 sits above the left at +0.5.
    for (const bool isLeft : {false, true}) {
        auto blur = makeLayer(wing.blur, "wingblur", isLeft);
        blur->setPosition(sideMount(wing.mount, isLeft));
        blur->setZPosition(design_.wingsZ);
        blur->setOpacity(0);
        auto art = makeLayer(wing.art, "wing", isLeft);
        art->setPosition(sideMount(wing.mount, isLeft));
        art->setZPosition(design_.wingsZ + (isLeft ? 0.5 : 1));
        root_->addSublayer(blur);
        root_->addSublayer(art);
        wings_.push_back({isLeft, std::move(art), std::move(blur)});
    }
    // Elytra are only ever built on designs that also have wings. The right elytron at +0.5 lies
    // over the left one.
    if (!design_.elytra) return;
    const ElytraDesign& elytra = *design_.elytra;
    for (const bool isLeft : {false, true}) {
        auto layer = makeLayer(elytra.art, "elytron", isLeft);
        layer->setPosition(sideMount(elytra.mount, isLeft));
        layer->setZPosition(design_.elytraZ + (isLeft ? 0 : 0.5));
        root_->addSublayer(layer);
        elytra_.push_back({isLeft, std::move(layer)});
    }
}

} // namespace grubin
