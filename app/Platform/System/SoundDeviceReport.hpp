#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace grubin {

/// What the program says of a missing sound device. alsa-lib writes every step of a failed open
/// to standard error, eight lines for each sound on a machine without a sound card; its messages
/// are kept here instead, and the first sound that cannot be opened is told once, in one line,
/// with the library's reason. Thread-safe: sounds open on workers.
class SoundDeviceReport {
public:
    using Tell = std::function<void(const std::string& line)>;

    explicit SoundDeviceReport(Tell tell);

    /// The process's report, telling on standard error; made on first use, when it takes
    /// alsa-lib's messages over.
    static SoundDeviceReport& shared();

    /// A message of alsa-lib, kept rather than written.
    void keepAlsaMessage(std::string message);
    /// Whether alsa-lib failed at anything yet: a sound that then fails found no device.
    bool hasAlsaComplaint() const;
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
