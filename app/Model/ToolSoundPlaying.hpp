#pragma once

#include <array>

#include "Models/Extermination.hpp"

namespace grubin {

/// The pest-control tools' sounds as the application model plays them. Main thread only.
class ToolSoundPlaying {
public:
    enum class Cue { shoo, spray, fire, gourd };
    static constexpr std::array allCases{Cue::shoo, Cue::spray, Cue::fire, Cue::gourd};
    static constexpr Cue cue(Extermination tool) { return tool == Extermination::spray ? Cue::spray : Cue::fire; }

    virtual ~ToolSoundPlaying() = default;

    /// Makes sure the cue's sound is ready or being made; plays nothing.
    virtual void prepare(Cue cue) = 0;
    /// Plays the cue from its start, now if it is ready, else once it is.
    virtual void play(Cue cue) = 0;
};

} // namespace grubin
