#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Foundation/Seeded.hpp"
#include "Geometry/Rect.hpp"
#include "Infestation/Extermination.hpp"
#include "Rendering/Effects/Burner.hpp"
#include "Rendering/Effects/EffectClocks.hpp"
#include "Rendering/Effects/Flipbook.hpp"
#include "Rendering/Effects/Transient.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

/// The spray and the fire on one display: at the nozzle, the spray's jet with mist and splats or
/// the fire's sweeping jet with a flash; on every insect the simulation kills, one hit per wave
/// (a gust, a drifting cloud and a splat, or a flash), and on a burning insect flames and smoke
/// every frame, then ash and a scorch mark when its body crumbles.
///
/// The simulation decides who dies and when; this only shows it, from the poses. Everything is
/// made of short-lived `Transient`s and per-insect `Burner`s on two layers that the display's
/// stage places in its tree: `ground` below the insects (splats, scorch marks) and `air` above
/// them (everything else). Positions are global points, y up; times are media time. All
/// randomness comes from generators derived from `seed`, so the same events in the same order
/// give the same pictures.
class ExterminationEffects {
public:
    static constexpr std::uint64_t initialSeed = 0xB0BB1E;

    explicit ExterminationEffects(const Rect& frame);
    ExterminationEffects(const ExterminationEffects&) = delete;
    ExterminationEffects& operator=(const ExterminationEffects&) = delete;

    const std::shared_ptr<Layer>& ground() const { return ground_; }
    const std::shared_ptr<Layer>& air() const { return air_; }
    const Rect& frame() const { return frame_; }
    /// The tool's nozzle of the current wave.
    const std::optional<Nozzle>& nozzle() const { return nozzle_; }

    /// Follows the display to a new frame.
    void layout(const Rect& frame);
    /// Starts a wave at `now`: every insect may be hit again. Only the display showing the tool
    /// (`showsSource`) plays the jet; the others just aim their hits from its nozzle. A nozzle
    /// that is not finite is not recorded and plays nothing.
    void playWave(Extermination kind, const Nozzle& nozzle, MediaTime now, bool showsSource);
    /// One frame with every visible pose (of every display).
    void update(std::span<const InsectPose> poses, MediaTime now);
    /// Drops every burner and transient at once (the display was covered); the wave's hits stay
    /// recorded.
    void suspend();
    /// `suspend()`, and the wave forgotten.
    void removeAll();

    /// Whether anything waits, plays or burns.
    bool isActive() const { return !transients_.empty() || !burners_.empty(); }
    /// Frames per second wanted: 24 while anything burns, else the most any transient wants.
    double frameRate() const;

    // What a stage's tests read.
    const std::vector<Transient>& transients() const { return transients_; }
    std::size_t burnerCount() const { return burners_.size(); }
    const Burner* burner(const std::string& id) const;
    /// Whether the insect has been hit on this display in the current wave.
    bool hasHit(const std::string& id) const { return victims_.contains(id); }
    std::uint64_t seed() const { return seed_; }

private:
    struct BurningInsect {
        Burner burner;
        /// The last pass over the poses that found the insect burning here.
        std::uint64_t seenInPass = 0;
    };

    /// A fresh generator; every call moves `seed` on once.
    Seeded nextRandom();
    void add(const Flipbook& strip, Size size, Point anchor, Point at, const std::shared_ptr<Layer>& parent,
             double start, double duration, double rate, Transient::Look look);
    void add(const std::shared_ptr<const Bitmap>& image, double side, Point at, const std::shared_ptr<Layer>& parent,
             double start, double duration, double rate, Transient::Look look);

    bool isOnDisplay(const InsectPose& pose) const;
    void showHit(const InsectPose& pose, double now);
    /// Keeps the insect's burner going; true the first time it is seen in this pass.
    bool burn(const InsectPose& pose, MediaTime now);
    void dropExtinguishedBurners(std::size_t burning);

    // Spray.
    void hiss(const Nozzle& nozzle, double now, Seeded& random);
    void spray(Point at, double bodyLength, double bearing, double now, Seeded& random);
    void splat(Point at, double side, double start, Seeded& random);
    // Fire.
    void ignite(const Nozzle& nozzle, double now);
    void flash(Point at, double size, double now);
    void crumble(const InsectPose& pose, double now);

    std::shared_ptr<Layer> ground_;
    std::shared_ptr<Layer> air_;
    Rect frame_;
    std::optional<Nozzle> nozzle_;
    std::vector<Transient> transients_;
    std::unordered_map<std::string, BurningInsect> burners_;
    std::unordered_set<std::string> victims_;
    std::uint64_t seed_ = initialSeed;
    std::uint64_t pass_ = 0;
};

} // namespace grubin
