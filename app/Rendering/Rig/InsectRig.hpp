#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Models/InsectSpecies.hpp"
#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

/// One insect as a tree of layers, a layer per body part showing that part's bitmap from the
/// artwork cache, built once from a design and then posed by one pose at a time. Posing only
/// moves, turns, scales, fades and hides layers; it never paints.
///
/// Every part layer's bounds are its part's canvas (design units), its anchor on the part's own
/// origin, the joint it turns about; the right-hand side of a pair is built first, then its
/// mirror image. No layer clips: parts may reach past the design's `reach` (a cockroach's
/// antennae do).
///
/// The caller adds `root` to its stage and, to show the ground shadow, `shadow` before it; posing
/// places both in the stage's coordinates. A rig belongs to one thread at a time.
class InsectRig {
public:
    /// Builds the whole tree; the part bitmaps are asked of `cache` at `pixelsPerUnit`. The cache
    /// must outlive the rig.
    InsectRig(const InsectDesign& design, double pixelsPerUnit, ArtworkCache& cache);
    InsectRig(const InsectRig&) = delete;
    InsectRig& operator=(const InsectRig&) = delete;

    InsectSpecies species() const { return species_; }
    double pixelsPerUnit() const { return pixelsPerUnit_; }
    const std::shared_ptr<Layer>& root() const { return root_; }
    const std::shared_ptr<Layer>& shadow() const { return shadow_; }

    /// Shows `pose`: sets transforms, positions, opacities and visibility from the pose alone, so
    /// the same pose always gives the same picture. Allocates nothing.
    void apply(const InsectPose& pose);

    /// The cache key of a part: the species' raw value, ".", the part's suffix.
    static std::string artworkKey(InsectSpecies species, std::string_view suffix);
    /// The suffix of segment `segment` of the leg pair `pair`: "leg<pair>.<segment>".
    static std::string legSuffix(int pair, std::size_t segment);
    /// The suffix of antenna segment `segment`: "antenna.<segment>".
    static std::string antennaSuffix(std::size_t segment);
    /// The ground shadow's art: a soft black silhouette of `outline` on its bounds grown by 14
    /// units on every side.
    static PartArt shadowArt(const Path& outline);

private:
    struct Leg {
        const LegDesign* design;
        bool isLeft;
        std::vector<std::shared_ptr<Layer>> chain;
    };
    struct Wing {
        bool isLeft;
        std::shared_ptr<Layer> wing;
        std::shared_ptr<Layer> blur;
    };
    struct SideLayer {
        bool isLeft;
        std::shared_ptr<Layer> layer;
    };
    struct Antenna {
        bool isLeft;
        std::vector<std::shared_ptr<Layer>> chain;
    };

    void configure(Layer& layer, const PartArt& art, std::string_view suffix, bool mirrored);
    std::shared_ptr<Layer> makeLayer(const PartArt& art, std::string_view suffix, bool mirrored);
    void buildShadow();
    void buildLegs();
    void buildHead();
    void buildWings();

    void applyLegs(const InsectPose& pose);
    void applyWings(const InsectPose& pose);
    void applyHead(const InsectPose& pose);

    InsectSpecies species_;
    double pixelsPerUnit_;
    std::shared_ptr<Layer> root_;
    std::shared_ptr<Layer> shadow_;
    InsectDesign design_;
    std::shared_ptr<Layer> abdomen_;
    std::shared_ptr<Layer> bloodMeal_;
    std::shared_ptr<Layer> headGroup_;
    std::vector<Leg> legs_;
    std::vector<Wing> wings_;
    std::vector<SideLayer> elytra_;
    std::vector<Antenna> antennae_;
    std::vector<SideLayer> mouthparts_;
    std::shared_ptr<Layer> crumb_;
    ArtworkCache& cache_;
};

} // namespace grubin
