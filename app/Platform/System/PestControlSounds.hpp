#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Model/ToolSoundPlaying.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/MainLoopRelay.hpp"
#include "Models/Extermination.hpp"

namespace grubin {

class SerialQueue;

/// The pest-control tools' sounds: a shoo, the spray's hiss, the flame thrower's roar and the
/// spirit gourd's gathering hum. None ships with the program: each is synthesized once, on a
/// queue of its own, kept for the rest of the process and replayed from there. A cue asked to
/// play before it is ready plays as soon as its synthesis ends. Main thread only.
///
/// The cues are `ToolSoundPlaying::Cue`s.
class PestControlSounds final : public ToolSoundPlaying, public std::enable_shared_from_this<PestControlSounds> {
public:

    /// Where the finished cues sound.
    class Playback {
    public:
        virtual ~Playback() = default;
        /// Takes a cue's samples (mono, 44,100 Hz) before it is first played; once per cue.
        virtual void load(Cue cue, std::shared_ptr<const std::vector<float>> samples) = 0;
        /// Plays a loaded cue from its start; the same cue still sounding starts over.
        virtual void play(Cue cue) = 0;
    };

    using Synthesize = std::function<std::vector<float>(Cue)>;

    static constexpr const char* queueLabel = "app.grubin.pest-control-sounds";
    /// The silence before the spray's and the fire's sound, while the tool's front sets off.
    static constexpr std::size_t toolLeadIn = 14112; ///< 0.32 s

    /// `synthesize` defaults to `samples`.
    static std::shared_ptr<PestControlSounds> make(MainLoop& mainLoop, std::shared_ptr<Playback> playback,
                                                   Synthesize synthesize = {});
    ~PestControlSounds();
    PestControlSounds(const PestControlSounds&) = delete;
    PestControlSounds& operator=(const PestControlSounds&) = delete;

    /// Plays the cue now if it is ready, else once its synthesis ends.
    void play(Cue cue) override;
    void play(Extermination tool) { play(cue(tool)); }
    /// Makes sure the cue is ready or being made; plays nothing.
    void prepare(Cue cue) override;

    bool isReady(Cue cue) const { return flags(cue).isCached; }
    bool isPending(Cue cue) const { return flags(cue).isPending; }

    /// A cue's samples: the shoo; the hiss and the roar each after `toolLeadIn` silent samples;
    /// the gathering hum.
    static std::vector<float> samples(Cue cue);
    /// A cue's samples as the bytes of a WAV file.
    static std::vector<std::uint8_t> wav(const std::vector<float>& samples);

private:
    struct Flags {
        bool isCached = false;
        bool isPending = false;
        bool playWhenReady = false;
    };

    PestControlSounds(MainLoop& mainLoop, std::shared_ptr<Playback> playback, Synthesize synthesize);
    Flags& flags(Cue cue) { return flags_[static_cast<std::size_t>(cue)]; }
    const Flags& flags(Cue cue) const { return flags_[static_cast<std::size_t>(cue)]; }
    void deliver(Cue cue, std::shared_ptr<const std::vector<float>> samples);

    MainLoop& mainLoop_;
    /// Closed when this goes: work on the queue may finish afterwards.
    const std::shared_ptr<MainLoopRelay> relay_;
    const std::shared_ptr<Playback> playback_;
    const Synthesize synthesize_;
    std::array<Flags, allCases.size()> flags_{};
    /// Shared with the syntheses, so dropping the sounds never waits for one.
    std::shared_ptr<SerialQueue> queue_;
};

} // namespace grubin
