#pragma once

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace grubin::testing {

/// Makes every SDL audio stream opened from now on use the named driver ("dummy", "disk"),
/// whatever SDL_AUDIODRIVER says, so tests never reach a real sound device.
inline void useAudioDriver(const char* name) { SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE); }

/// The file SDL's disk driver writes its raw stream to. Set it before any audio thread runs.
inline bool setDiskAudioFile(const std::string& path) { return ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1) == 0; }

} // namespace grubin::testing
