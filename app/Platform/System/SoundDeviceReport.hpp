#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace grubin {

/// What the program says of a missing sound device. alsa-lib writes every step of a failed open
/// to standard error, eight lines for each sound on a machine without a sound card; its messages
/// are kept here instead, and the first sound that cannot be opened is told once, in one line,
/// with the library's reason. Later sounds still try the device: it may come up after the
/// program, or be busy for a moment. Thread-safe: sounds open on workers.
class SoundDeviceReport {
public:
    using Tell = std::function<void(const std::string& line)>;

    explicit SoundDeviceReport(Tell tell);

    /// The process's report, telling on standard error; made on first use, when it takes
    /// alsa-lib's messages over.
    static SoundDeviceReport& shared();

    /// A message of alsa-lib, kept rather than written; counted for the calling thread.
    void keepAlsaMessage(std::string message);
    /// How many messages alsa-lib gave on the calling thread so far, whichever report kept them.
    /// alsa-lib complains on the thread that opens the device, so a sound whose playing added one
    /// failed at the device rather than at finding its file.
    static std::uint64_t alsaComplaintsOnThisThread();
    /// A sound could not be opened: told the first time only, with `reason`, or alsa-lib's last
    /// message when it is empty.
    void tellMissing(std::string_view reason);

private:
    mutable std::mutex mutex_;
    Tell tell_;
    std::string lastAlsaMessage_;
    bool hasTold_ = false;
};

} // namespace grubin
