#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Infestation/Extermination.hpp"
#include "Infestation/GuestTicket.hpp"
#include "Infestation/PestControlSource.hpp"
#include "Simulation/Behaviors/AntColony.hpp"
#include "Simulation/Behaviors/InsectBehavior.hpp"
#include "Simulation/GourdPortal.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Simulation/InsectPose.hpp"
#include "Simulation/WorldSnapshot.hpp"

namespace grubin {

class BehaviorContext;

/// The insect world: turns the roster of guest tickets into agents that arrive one by one, runs
/// each through its species' behaviour in sub-steps of at most 0.05 s, keeps the ants' colony,
/// reacts to the cursor, scatter and shoo, and yields the poses the renderers draw.
///
/// Plain logic on the main thread: it reads no clock (its time advances only through `step`) and
/// draws every chance from one seeded generator, so equal seeds and inputs repeat a run exactly.
/// In a steady frame it allocates nothing.
class InsectSimulation {
public:
    /// The shared behaviour objects, one per kind of insect. A kind without one keeps its guests
    /// waiting in the arrival queue.
    struct Behaviors {
        std::shared_ptr<InsectBehavior> flyers;
        std::shared_ptr<InsectBehavior> ants;
        std::shared_ptr<InsectBehavior> roaches;
        std::shared_ptr<InsectBehavior> stagBeetles;

        /// Each kind's own behaviour, as far as it exists.
        static Behaviors standard();
    };

    /// Without a seed the generator is seeded from the monotonic clock.
    explicit InsectSimulation(std::optional<std::uint64_t> seed = std::nullopt,
                              Behaviors behaviors = Behaviors::standard());

    InsectSimulation(const InsectSimulation&) = delete;
    InsectSimulation& operator=(const InsectSimulation&) = delete;

    /// The tickets that should be present; a roster equal to the last one changes nothing, any
    /// other schedules a reconciliation for the next sub-step.
    void setGuests(const std::vector<GuestTicket>& tickets);
    /// Advances the world by one frame: at most 0.5 s in sub-steps of at most 0.05 s. A frame
    /// time that is zero, negative or not finite runs one sub-step of length 0. A snapshot
    /// without displays changes nothing.
    void step(double dt, const WorldSnapshot& world);

    /// The pose of every agent that is not concealed, in agent order; valid until the next call.
    const std::vector<InsectPose>& visiblePoses();
    /// No agent, nothing queued and no reconciliation due.
    bool isIdle() const;
    /// Agents neither dismissed nor under pest control.
    std::int64_t residentCount() const;
    double time() const { return time_; }
    /// Every agent that exists, in admission order.
    const std::vector<std::shared_ptr<InsectAgent>>& agents() const { return agents_; }
    /// The ants' colony; null while there is none.
    const AntColony* colony() const { return colony_.get(); }

    /// Scatters the site at the next sub-step for `duration` seconds.
    void scatter(double duration);
    bool isSiteScattered() const { return scatterUntil_ > time_; }
    /// Sends a shoo wave out from the tool; each live guest is startled as the wave reaches it.
    void shoo(const PestControlSource& source, double duration);

    /// Marks every live guest to die where the tool's front, leaving the nozzles `releaseDelay`
    /// seconds from now, reaches it; guests still queued never arrive, and a shoo wave ends.
    void exterminate(Extermination kind, std::span<const Nozzle> nozzles, double releaseDelay);
    /// Some guest carries a dying mark, reached by the front or not yet.
    bool isExterminating() const;

    /// Guests that are not gone and under no pest control, concealed and dismissed ones included.
    std::int64_t gourdCaptureCount() const;
    /// Exactly what `captureInGourd` would take now on these displays: 0 without displays or while
    /// an extermination or a capture runs, else `gourdCaptureCount()`. The gourd's room is reserved
    /// for this many, so nothing may change the world between this and the capture.
    std::int64_t captureInGourdWouldTake(std::span<const Rect> displays) const;
    /// Marks every guest that is not gone and not dying to be drawn into the portal's mouth;
    /// returns how many. Nothing, and 0, without displays or while an extermination or another
    /// capture runs. No guest arrives and no shoo goes on once a capture starts.
    std::int64_t captureInGourd(const GourdPortal& portal, std::span<const Rect> displays);
    /// Some guest is being drawn into the gourd.
    bool isCapturing() const;
    /// Takes every guest being drawn in at once, finished or not.
    void finishGourdCapture();

private:
    struct Arrival {
        GuestTicket ticket;
        double at;
    };
    struct ShooWave {
        PestControlSource source;
        double started;
        /// Agent id to the time it is to be startled.
        std::unordered_map<std::string, double> pending;
    };

    void stepOnce(double dt, const WorldSnapshot& world);
    void prepareColony(const WorldSnapshot& world);
    bool anyAnt() const;
    void sendAntsBackToTrail();
    void reconcileIfNeeded(const BehaviorContext& context);
    void admitArrivals(const BehaviorContext& context);
    void electScout();
    /// Returns whether an agent under pest control vanished.
    bool updateAgents(const BehaviorContext& context);
    void removeGoneAgents();
    InsectBehavior* behavior(InsectSpecies species) const;
    void confine(InsectAgent& agent, InsectBehavior& behavior, const BehaviorContext& context);

    void updateScatter(const BehaviorContext& context);
    void scatterSite(double duration, const BehaviorContext& context);
    void updateShoo(const BehaviorContext& context);
    void senseThreats(const BehaviorContext& context);
    void scare(InsectAgent& agent, InsectBehavior& behavior, Point from, double strength,
               const BehaviorContext& context);

    double time_ = 0;
    std::vector<std::shared_ptr<InsectAgent>> agents_;
    RandomSource random_;
    std::vector<GuestTicket> desired_;
    bool needsReconcile_ = false;
    std::vector<Arrival> arrivals_;
    std::unique_ptr<AntColony> colony_;
    double scatterUntil_;
    double hoverDuration_ = 0;
    std::optional<double> pendingScatter_;
    std::optional<ShooWave> shooWave_;
    Behaviors behaviors_;

    // Kept between frames so that a steady frame allocates nothing.
    std::optional<WorldSnapshot> frameWorld_;
    std::vector<std::shared_ptr<InsectAgent>> contextAgents_;
    std::vector<std::shared_ptr<InsectAgent>> scoutCandidates_;
    std::vector<InsectPose> poses_;
};

} // namespace grubin
