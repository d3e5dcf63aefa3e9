/*
 * Moves pooled sprite layers for exhaust puffs and tipped rubbish. Each TruckMote owns one effect
 * layer added to a parent. begin loads its image, size, life and flight, and update sets its look
 * from the age on each frame. Once the age reaches the life, update hides the layer and marks the
 * mote idle for reuse. exhaust and tipRubbish emit no more often than their next-time fields
 * allow, take the first idle mote from their pool through free, and draw random values from a seed
 * that nextRandom advances on every call.
 */
#include <algorithm>
#include <cmath>

#include "Geometry/Scalar.hpp"
#include "Rendering/Effects/EffectArt.hpp"
#include "Rendering/Truck/GarbageTruckShow.hpp"

namespace grubin {

namespace {

// These lives are in the same time units as the now values passed to begin and update.
constexpr double truckPuffLife = 1.5;
constexpr double truckBitLife = 0.46;

} // namespace

TruckMote::TruckMote(Layer& parent) : layer_(makeEffectLayer()) { parent.addSublayer(layer_); }

void TruckMote::begin(double now, double life, const std::shared_ptr<const Bitmap>& image, double size,
                      std::optional<Rect> contentsRect, const Flight& flight) {
    layer_->setContents(image);
    layer_->setContentsRect(contentsRect.value_or(Rect(0, 0, 1, 1)));
    layer_->setBounds(Rect(0, 0, size, size));
    shown_ = ShownLook();
    start_ = now;
    life_ = life;
    flight_ = flight;
    isBusy_ = true;
    // Sets the look for age 0 at once; a life of 0 or less ends the mote here.
    update(now);
}

void TruckMote::update(double now) {
    const double age = now - start_;
    if (age < life_) {
        // max keeps a now earlier than the start from giving a negative age.
        shown_.apply(look(std::max(0.0, age)), *layer_, nullptr);
        return;
    }
    // The layer stays attached but hidden, ready for the next begin.
    layer_->setOpacity(0);
    shown_ = ShownLook();
    isBusy_ = false;
}

EffectLook TruckMote::look(double age) const {
    const double t = age / life_;
    if (flight_.kind == Kind::puff) {
        // For a puff, to is a drift per unit of time rather than an end point, and x gains a
        // sideways wobble of 4 sin(4t). The second value grows from 0.35 to 1.4. The fourth rises
        // over the first eighth of life, then falls as 1 − t², e.g. t = 0.5 gives 0.75 × peak.
        const Point position{flight_.from.x + flight_.to.x * age + 4 * std::sin(4 * t), flight_.from.y + flight_.to.y * age};
        return {position, 0.35 + 1.05 * t, 0, flight_.peak * std::min(1.0, 8 * t) * (1 - t * t), 0};
    }
    // A bit moves straight from from to to, plus an arc of 4t(1 − t)(peak − from.y) that is 0 at
    // both ends and largest at t = 0.5. Its fourth value stays at 1 until t = 0.88, then
    // smoothstep takes it to 0.
    const Point position{flight_.from.x + (flight_.to.x - flight_.from.x) * t,
                         flight_.from.y + (flight_.to.y - flight_.from.y) * t + 4 * t * (1 - t) * (flight_.peak - flight_.from.y)};
    return {position, 1, flight_.spin * t, 1 - smoothstep(0.88, 1, t), 0};
}

TruckMote* GarbageTruckShow::free(std::vector<TruckMote>& motes) {
    const auto idle = std::find_if(motes.begin(), motes.end(), [](const TruckMote& mote) { return !mote.isBusy(); });
    // Returns null when every mote is busy; both callers then skip the emission.
    return idle == motes.end() ? nullptr : &*idle;
}

Seeded GarbageTruckShow::nextRandom() {
    seed_ += 0x9E3779B9ULL;
    return Seeded(seed_);
}

void GarbageTruckShow::exhaust(const TruckPose& pose, double now) {
    if (now < nextPuff_) return;
    // Load 0 gives a gap of 0.5 and load 1 gives 0.18. The time is set before the pool check, so a
    // full pool loses this puff instead of retrying on the next frame.
    nextPuff_ = now + 0.5 - 0.32 * pose.load;
    TruckMote* puff = free(puffs_);
    if (!puff) return;
    Seeded random = nextRandom();
    const Point origin = world({189, 95}, pose);
    const double driftX = random.range(-4, 4) - 0.1 * pose.speed * pose.facing;
    const double driftY = random.range(16, 24);
    // 26 units at load 0 and 52 at load 1, scaled by unit_.
    const double size = (26 + 26 * pose.load) * unit_;
    TruckMote::Flight flight{TruckMote::Kind::puff, origin, {driftX, driftY}, 0.3 + 0.35 * pose.load, 0};
    puff->begin(now, truckPuffLife, EffectArt::smoke(), size, std::nullopt, flight);
}

void GarbageTruckShow::tipRubbish(const TruckPose& pose, double now) {
    if (now < nextBit_) return;
    // A pour of 1 gives 0.075; any pour at or below 0.25 is held to 0.3.
    nextBit_ = now + 0.075 / std::max(0.25, pose.pour);
    TruckMote* bit = free(bits_);
    if (!bit) return;
    Seeded random = nextRandom();
    const double r1 = random.range(-0.22, 0.22);
    const double r2 = random.range(0.6, 0.78);
    const double r3 = random.range(-14, 14);
    const double r4 = random.range(0.14, 0.24);
    const double r5 = random.range(-9, 9);
    const double r6 = random.range(0.13, 0.2);
    const auto r7 = static_cast<std::int64_t>(4 * random.unit());
    const TruckRoute& route = run_->route();
    // Starts within 22% of the bin's width either side of its middle, at 60% to 78% of its height
    // above the ground.
    const Point from{route.bin.midX() + route.bin.width() * r1, route.ground + route.bin.height() * r2};
    const Point to = world({38 + r3, 91}, pose);
    // The arc's peak lies above the higher end by 14% to 24% of the route height.
    const double peak = std::max(from.y, to.y) + route.height * r4;
    TruckMote::Flight flight{TruckMote::Kind::bit, from, to, peak, r5};
    bit->begin(now, truckBitLife, sheet_.debris.image(), route.height * r6, sheet_.debris.rect(r7), flight);
}

} // namespace grubin
