#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Geometry/Point.hpp"
#include "Foundation/Seeded.hpp"
#include "Geometry/Rect.hpp"
#include "Rendering/Effects/EffectLayer.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Audio/TruckSounds.hpp"
#include "Rendering/Truck/TruckArt.hpp"
#include "Truck/GarbageTruckRun.hpp"
#include "Truck/TruckRoute.hpp"

namespace grubin {


/// One recycled particle layer of the truck show: an exhaust puff or a bit of rubbish. Its look
/// is held as plain values, so starting a particle allocates nothing.
class TruckMote {
public:
    enum class Kind { puff, bit };

    /// What a particle looks like over its life.
    struct Flight {
        Kind kind = Kind::puff;
        Point from;
        /// Puffs: drift in points per second. Bits: where they land.
        Point to;
        /// Bits: the top of the arc; puffs: the opacity at full strength.
        double peak = 0;
        /// Bits: radians over the whole flight.
        double spin = 0;
    };

    explicit TruckMote(Layer& parent);

    void begin(double now, double life, const std::shared_ptr<const Bitmap>& image, double size,
               std::optional<Rect> contentsRect, const Flight& flight);
    void update(double now);
    EffectLook look(double age) const;

    bool isBusy() const { return isBusy_; }
    const std::shared_ptr<Layer>& layer() const { return layer_; }

private:
    std::shared_ptr<Layer> layer_;
    bool isBusy_ = false;
    double start_ = 0;
    double life_ = 1;
    Flight flight_;
    ShownLook shown_;
};

/// One visit of the garbage truck on screen: a small layer tree of the truck's images inside a
/// host layer, placed from the run's pose every frame, with exhaust puffs and falling rubbish.
/// Asks for the Trash to be emptied once, when the run grips the bin, and feeds the outcome
/// back. Main thread only; a show is used once.
class GarbageTruckShow {
public:
    /// Told once; the creator empties the Trash and calls `done` on the main thread.
    using EmptyRequest = std::function<void(std::function<void(bool emptied)> done)>;

    static constexpr std::size_t puffCount = 7;
    static constexpr std::size_t bitCount = 14;
    /// The truck-frame point on which the pose's centre lies.
    static constexpr Point pivot{136, 46.96};

    GarbageTruckShow(const TruckRoute& route, const std::shared_ptr<Layer>& host, double pixelScale,
                     std::unique_ptr<TruckSounds> sounds, EmptyRequest empty, std::function<void()> completion);
    /// A show dropped while it runs ends as `abort` ends it: nothing asked of it is lost.
    ~GarbageTruckShow();
    GarbageTruckShow(const GarbageTruckShow&) = delete;
    GarbageTruckShow& operator=(const GarbageTruckShow&) = delete;

    static std::optional<TruckRoutePlan> plan(const Rect& bin, DockSide side, const std::vector<Rect>& displays,
                                              std::optional<double> height = {});

    /// One frame of `dt` seconds; `now` is a monotonic clock for the beacon and the particles.
    /// False once the show has ended.
    bool step(double dt, double now);
    /// Ends the show at once; makes the empty request if it was not made yet.
    void abort();

    bool hasEnded() const { return !completion_; }
    const GarbageTruckRun& run() const { return *run_; }
    const TruckArt::Sheet& sheet() const { return sheet_; }
    const std::shared_ptr<Layer>& root() const { return root_; }
    /// A truck-frame point in the host layer for a pose, as the layer tree places it.
    Point world(Point point, const TruckPose& pose) const;
    static double armAngle(double arm);

private:
    /// Without a host the tree is built but shown nowhere.
    void build(Layer* host);
    void place(const TruckPose& pose, double now);
    void finish();
    Point art(Point point) const { return {point.x * unit_, point.y * unit_}; }
    Seeded nextRandom();
    void exhaust(const TruckPose& pose, double now);
    void tipRubbish(const TruckPose& pose, double now);
    static TruckMote* free(std::vector<TruckMote>& motes);

    std::shared_ptr<GarbageTruckRun> run_;
    double unit_ = 0;
    TruckArt::Sheet sheet_;
    std::shared_ptr<Layer> root_ = std::make_shared<Layer>();
    std::shared_ptr<Layer> shadow_ = makeEffectLayer();
    std::shared_ptr<Layer> chassis_ = std::make_shared<Layer>();
    std::shared_ptr<Layer> hull_ = std::make_shared<Layer>();
    double shownFacing_ = 0;
    std::shared_ptr<Layer> under_ = std::make_shared<Layer>();
    std::shared_ptr<Layer> shell_ = std::make_shared<Layer>();
    std::array<std::shared_ptr<Layer>, 3> wheels_;
    std::array<std::shared_ptr<Layer>, 3> spunWheels_;
    std::shared_ptr<Layer> arm_ = std::make_shared<Layer>();
    std::shared_ptr<Layer> brake_ = makeEffectLayer();
    std::shared_ptr<Layer> reverse_ = makeEffectLayer();
    std::shared_ptr<Layer> beacon_ = makeEffectLayer();
    std::shared_ptr<Layer> headlight_ = makeEffectLayer();
    std::vector<TruckMote> puffs_;
    std::vector<TruckMote> bits_;
    ShownLook shadowShown_;
    ShownLook brakeShown_;
    ShownLook reverseShown_;
    ShownLook beaconShown_;
    ShownLook headlightShown_;
    double shownWheel_ = NAN;
    double shownArm_ = NAN;
    double shownSpin_ = NAN;
    double nextPuff_ = 0;
    double nextBit_ = 0;
    std::uint64_t seed_ = 0x7D057000;
    EmptyRequest empty_;
    std::function<void()> completion_;
    std::unique_ptr<TruckSounds> sounds_;
};

} // namespace grubin
