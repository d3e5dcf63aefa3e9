#pragma once

#include <optional>
#include <string>

#include "Geometry/Point.hpp"
#include "Models/Extermination.hpp"
#include "Models/InsectSpecies.hpp"

namespace grubin {

/// The grooming movements, in their fixed order.
enum class GroomingAction { none, frontLegs, hindLegs, antenna };

/// The look of a dying insect; every amount runs from 0 to 1.
struct DemisePose {
    /// None for a living insect.
    std::optional<Extermination> cause;
    double convulsion = 0;
    double legCurl = 0;
    double flames = 0;
    double charring = 0;
    double crumble = 0;

    static DemisePose alive() { return {}; }
    bool isDying() const { return cause.has_value(); }

    friend bool operator==(const DemisePose&, const DemisePose&) = default;
};

/// The look of an insect being drawn into the gourd.
struct CapturePose {
    /// 1 at full size; shrinks as the insect enters the mouth.
    double scale = 1;
    double glow = 0;

    friend bool operator==(const CapturePose&, const CapturePose&) = default;
};

/// Everything the renderers draw of one insect in one frame; a copy that refers to nothing.
/// Built field by field (designated initialisers) by the agent and by the developer render modes.
struct InsectPose {
    std::string id;
    InsectSpecies species = InsectSpecies::fruitFly;
    double bodyLength = 0;
    Point position;
    double heading = 0;
    double altitude = 0;
    double wingSpread = 0;
    double wingBeat = 0;
    double wingPhase = 0;
    double gaitPhase = 0;
    double stride = 0;
    /// -1...1.
    double antennaSway = 0;
    double antennaFlick = 0;
    double headYaw = 0;
    /// -1...1: the body curved into a turn.
    double bodyBend = 0;
    GroomingAction grooming = GroomingAction::none;
    double groomingPhase = 0;
    double mouthExtension = 0;
    bool isCarrying = false;
    double engorgement = 0;
    double breathPhase = 0;
    double opacity = 1;
    /// Points around `position` that the drawn insect covers.
    double visualRadius = 0;
    DemisePose demise;
    double feigning = 0;
    std::optional<CapturePose> capture;
    double shooFlash = 0;

    friend bool operator==(const InsectPose&, const InsectPose&) = default;
};

} // namespace grubin
