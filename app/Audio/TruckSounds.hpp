#pragma once

#include <memory>
#include <optional>

#include "Geometry/Rect.hpp"
#include "Audio/AudioHost.hpp"
#include "Audio/TruckAudioControls.hpp"
#include "Audio/TruckSynth.hpp"
#include "Truck/GarbageTruckRun.hpp"
#include "Truck/TruckRoute.hpp"

namespace grubin {

/// Turns the truck's run into its sound, once per frame on the main thread: engine speed through
/// a three-gear gearbox, load, road roll, brake squeal, the reverse alarm, the pump, the pouring
/// rubbish, level and stereo position, and one-shot cues (air bursts, grip, shake, latch, horn),
/// posted to the synthesizer.
class TruckSounds {
public:
    /// The sample rate the synthesizer always runs at; the audio system converts for the device.
    static constexpr float sampleRate = 44100;

    /// `display` is the frame of the display the route runs on. Without a host nothing is heard.
    TruckSounds(const TruckRoute& route, const Rect& display, std::shared_ptr<TruckSynth> synth,
                std::unique_ptr<AudioHost> host);
    /// Stops the sounds if `stop` has not been called.
    ~TruckSounds();
    TruckSounds(const TruckSounds&) = delete;
    TruckSounds& operator=(const TruckSounds&) = delete;

    /// Once per frame, right after the run has been advanced by the same `dt`.
    void follow(const GarbageTruckRun& run, double dt);
    /// The same from the run's phase and pose, as the run gives them for this frame.
    void follow(TruckPhase phase, const TruckPose& pose, double dt);
    /// Fades the sound out and stops the host half a second later. Only the first call counts;
    /// afterwards `follow` does nothing.
    void stop();

    /// The controls posted last.
    const TruckAudioControls& controls() const { return controls_; }
    bool isStopped() const { return isStopped_; }

    /// The shift point of each gear, as a fraction of the departure cruise speed.
    static double shiftPoint(int gear);

private:
    void cueAir(float strength);
    void countPhaseChange(TruckPhase phase);
    void countArmEnds(double arm);
    void driveEngine(TruckPhase phase, const TruckPose& pose, double speedFraction, double armRate);
    void driveGearbox(const TruckPose& pose, double speedFraction);
    void place(double x);

    std::shared_ptr<TruckSynth> synth_;
    TruckRoute route_;
    Rect display_;
    std::unique_ptr<AudioHost> host_;
    TruckAudioControls controls_;
    double clock_ = 0;
    TruckPhase phase_ = TruckPhase::arriving;
    double arm_ = 0;
    bool gripped_ = false;
    bool shaken_ = false;
    int gear_ = 1;
    double shiftEnds_ = 0;
    std::optional<double> parksAt_;
    bool isStopped_ = false;
};

} // namespace grubin
