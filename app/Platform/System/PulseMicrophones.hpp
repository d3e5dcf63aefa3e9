#pragma once

#include <optional>
#include <string>

#include "Platform/System/CallDevices.hpp"

struct pa_threaded_mainloop;
struct pa_context;

namespace grubin {

/// The microphones, through the sound server (PulseAudio, or PipeWire's PulseAudio service): one
/// is in use while a recording stream that is not paused reads from a source that is not a
/// monitor of an output. A laptop's built-in microphone shares its card with the speakers, so
/// every such source counts, not only input-only devices. Changes of recording streams and
/// sources are heard through the server's subscription. Without a server nothing is in use.
class PulseMicrophones final : public CallDevices {
public:
    /// How long one question to the server may take before its answer counts as none.
    static constexpr int answerTimeoutMilliseconds = 2000;

    /// `server` defaults to the user's own server; the server is never started for us.
    explicit PulseMicrophones(std::optional<std::string> server = std::nullopt);
    ~PulseMicrophones() override;
    PulseMicrophones(const PulseMicrophones&) = delete;
    PulseMicrophones& operator=(const PulseMicrophones&) = delete;

    bool isAnyRunning() override;
    void install(std::function<void()> changed, std::function<void()> devicesChanged) override;
    void removeAll() override;

private:
    struct Connection;

    /// Connects when there is no live connection; false when the server cannot be reached.
    bool connect();
    void subscribe();

    const std::optional<std::string> server_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    Connection* connection_ = nullptr;
};

} // namespace grubin
