#pragma once

#include <memory>

#include "Foundation/MainLoop.hpp"
#include "Platform/System/CueMixer.hpp"
#include "Platform/System/PestControlSounds.hpp"

namespace grubin {

class AudioOutput;
class SerialQueue;

/// Plays the tool cues through one SDL audio stream: opened on its worker at the first play,
/// paused once every cue has ended, resumed by the next play. Without a sound device everything
/// stays silent and nothing else changes; a play after a failed open tries the device again on
/// a new stream. Main thread only.
class MixedCuePlayback final : public PestControlSounds::Playback {
public:
    static constexpr const char* workerLabel = "app.grubin.tool-audio";
    /// How often a sounding stream is looked at to pause it once silent.
    static constexpr TimeInterval silenceCheckInterval = 0.5;

    explicit MixedCuePlayback(MainLoop& mainLoop);
    ~MixedCuePlayback() override;

    void load(PestControlSounds::Cue cue, std::shared_ptr<const std::vector<float>> samples) override;
    void play(PestControlSounds::Cue cue) override;

    bool isOpen() const { return output_ != nullptr; }
    bool isPaused() const { return isPaused_; }
    /// Whether the stream's open failed; the next play tries again.
    bool hasNoDevice() const;

private:
    void checkSilence();

    MainLoop& mainLoop_;
    std::shared_ptr<CueMixer> mixer_ = std::make_shared<CueMixer>();
    std::shared_ptr<SerialQueue> worker_;
    std::unique_ptr<AudioOutput> output_;
    bool isPaused_ = false;
    TimerToken silenceCheck_;
};

} // namespace grubin
