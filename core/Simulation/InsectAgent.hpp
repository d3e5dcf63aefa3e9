#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Foundation/SmoothNoise.hpp"
#include "Geometry/Angle.hpp"
#include "Geometry/Point.hpp"
#include "Infestation/GuestTicket.hpp"
#include "Models/InsectSpecies.hpp"
#include "Simulation/Behaviors/Demise.hpp"
#include "Simulation/GourdCapture.hpp"
#include "Simulation/InsectPose.hpp"
#include "Simulation/SpeciesProfile.hpp"

namespace grubin {

/// One guest on screen: identity, motion, activity, fear, pest-control marks and animation.
///
/// A reference object: the simulation owns it through a shared pointer, the behaviour context
/// lists the same pointers, and a stag beetle's rival is a weak one, so nothing outlives its
/// removal. The behaviours and motor routines write the public fields directly; only the agent
/// touches its private animation clocks.
class InsectAgent : public std::enable_shared_from_this<InsectAgent> {
public:
    /// What the insect is doing; the behaviours switch on it.
    enum class Activity {
        arriving,
        feeding,
        resting,
        exploring,
        circling,
        fleeing,
        departing,
        hiding,
        emerging,
        hostSeeking,
        biting,
        scouting,
        marching,
        foraging,
        homing,
        inNest,
        greeting,
        rejoining,
        playingDead,
        displaying,
        dying,
    };

    /// The stages of coming out of hiding.
    enum class Emergence { peeking, frozen, withdrawing, creeping };

    /// The wing phase at which a fluttering insect holds its wings while gliding.
    static constexpr double glidePhase = Angle::tau - 0.6435;

    /// Five draws from `random`, which the agent then owns for every later draw of its own.
    InsectAgent(const GuestTicket& ticket, RandomSource random);

    InsectAgent(const InsectAgent&) = delete;
    InsectAgent& operator=(const InsectAgent&) = delete;

    const std::string id;
    const InsectSpecies species;
    const SpeciesProfile& profile;
    /// The reconciliation may change it; `bodyLength` follows.
    InsectSize size;
    RandomSource random;
    SmoothNoise noise;

    // Motion.
    Point position;
    /// Radians: where the head points.
    double heading = 0;
    /// Points per second along the heading.
    double speed = 0;
    /// 0 on the ground, 1 in full flight.
    double altitude = 0;
    bool isAirborne = false;
    /// Radians per second the heading turns now; bends the drawn body.
    double turnRate = 0;
    /// Points.
    double bodyLength;

    // Activity.
    Activity activity = Activity::arriving;
    double activityClock = 0;
    /// May be infinite.
    double activityLength = 0;
    /// The route still ahead, first point next.
    std::vector<Point> waypoints;
    double hunger = 0;
    /// Still coming onto the displays; the confinement leaves it alone.
    bool isEntering = true;
    bool isDismissed = false;
    /// Left, died or taken by the gourd; the simulation drops it.
    bool isGone = false;
    double pauseUntil = 0;
    double nextDecisionAt = 0;
    double nextSaccadeAt = 0;
    double saccadeHeading = 0;
    /// Points of flight left in this hop; infinite for insects that do not hop.
    double hopBudget = std::numeric_limits<double>::infinity();
    double siteAversionUntil = 0;
    Point threatOrigin;
    Point anchor;
    double orbitAngle = 0;
    std::optional<Activity> resumeActivity;

    // Fear.
    double lastStartledAt = -100;
    /// 0 calm to 1.
    double wariness = 0;
    bool isPanicking = false;
    std::optional<Point> hideout;
    double lastScaredAt = -100;
    std::int64_t escapeHops = 0;
    Emergence emergence = Emergence::peeking;

    // Pest control.
    std::optional<Demise> demise;
    std::optional<GourdCapture> capture;
    /// The brief highlight of a shooed insect, 0...1.
    double shooFlash = 0;

    // Trail and neighbours.
    double trailDistance = 0;
    /// -1...1: an ant's lane, and this insect's phase in the wobbles of flight.
    double trailLane = 0;
    double greetingCooldownUntil = 0;

    // Animation.
    double gaitPhase = 0;
    double stride = 0;
    double wingPhase = 0;
    double wingBeat = 0;
    double wingSpread = 0;
    double antennaFlick = 0;
    double headYaw = 0;
    GroomingAction grooming = GroomingAction::none;
    double groomingPhase = 0;
    double mouthExtension = 0;
    bool isCarrying = false;
    double engorgement = 0;
    /// 0...1: how far it has sunk into its play-dead posture.
    double feigning = 0;
    /// A stag beetle's rival; never keeps the rival alive.
    std::weak_ptr<InsectAgent> rival;
    double opacity = 1;

    double targetBodyLength() const { return profile.bodyLength * scale(size); }
    /// Points per second at the species' walking pace.
    double walkPace() const { return profile.walkSpeed * bodyLength; }
    bool hasTimedOut() const { return activityClock >= activityLength; }
    /// Not drawn: gone, hiding, in the nest, or taken unseen by the gourd.
    bool isConcealed() const;
    bool isUnderPestControl() const { return demise.has_value() || capture.has_value(); }
    bool isDying() const { return activity == Activity::dying; }

    /// Every change of activity goes through here: the clock restarts and grooming stops.
    void setActivity(Activity newActivity, double duration);
    /// Seconds to stay hidden, longer the more frightened; one draw.
    double shelterDuration();
    /// Fear fades over the species' calm time, faster while concealed.
    void calmDown(double dt);
    /// Registers a scare unless one registered less than `beat` seconds ago.
    void frighten(double amount, double time, double beat);
    /// Advances the clocks and the animation by one sub-step; one or two draws.
    void advanceAnimation(double dt, double time);
    InsectPose pose() const;

private:
    void advanceFlutter(double dt, double time);

    double glideUntil_ = 0;
    std::int64_t flapsBeforeGlide_ = 3;
    double breathPhase_ = 0;
    double noiseClock_ = 0;
    double antennaClock_ = 0;
};

} // namespace grubin
