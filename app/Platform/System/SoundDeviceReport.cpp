/*
 * Catches alsa-lib's error messages instead of letting them reach standard error, and reports a
 * missing sound device once. shared installs the handler on first use. The handler formats each
 * message and gives it to the shared report, which counts it for the calling thread and keeps the
 * latest one under the mutex. tellMissing falls back to that message when it is given no reason.
 */
#include "Platform/System/SoundDeviceReport.hpp"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

namespace grubin {

namespace {

// Kept per thread, so a caller can compare the count before and after its own open.
thread_local std::uint64_t alsaComplaintsHere = 0;

// alsa-lib's error handler; its messages can come from any thread that opens a sound.
void keepAlsaError(const char*, int, const char*, int, const char* format, ...) {
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts a longer message to fit the 512-byte buffer, terminator included.
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    SoundDeviceReport::shared().keepAlsaMessage(message);
}

} // namespace

SoundDeviceReport::SoundDeviceReport(Tell tell) : tell_(std::move(tell)) {}

SoundDeviceReport& SoundDeviceReport::shared() {
    // Never destroyed: a sound may still be closing on a worker during static destruction.
    static auto* report = [] {
        auto* made = new SoundDeviceReport(
            [](const std::string& line) { std::fprintf(stderr, "Grubin: %s\n", line.c_str()); });
        snd_lib_error_set_handler(&keepAlsaError);
        return made;
    }();
    return *report;
}

void SoundDeviceReport::keepAlsaMessage(std::string message) {
    ++alsaComplaintsHere;
    const std::lock_guard lock(mutex_);
    lastAlsaMessage_ = std::move(message);
}

std::uint64_t SoundDeviceReport::alsaComplaintsOnThisThread() { return alsaComplaintsHere; }

void SoundDeviceReport::tellMissing(std::string_view reason) {
    std::string line;
    {
        const std::lock_guard lock(mutex_);
        // Checked and set under the lock, so two threads failing at once still tell only one line.
        if (hasTold_) return;
        hasTold_ = true;
        const std::string why(reason.empty() ? std::string_view(lastAlsaMessage_) : reason);
        line = "no sound device could be opened" + (why.empty() ? std::string() : " (" + why + ")") +
               "; sounds are skipped";
    }
    // Told after the lock is released, so the lock is not held while the line is written.
    tell_(line);
}

} // namespace grubin
