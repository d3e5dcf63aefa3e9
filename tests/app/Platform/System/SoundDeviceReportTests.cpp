/*
 * Tests SoundDeviceReport, which keeps messages from ALSA and tells a missing sound device as one
 * line through the given sink. Only the first tellMissing of a report writes a line. The bracketed
 * reason is the given reason when there is one, else the last kept message, else no brackets. Each
 * kept message also counts as a complaint on the thread that kept it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Platform/System/SoundDeviceReport.hpp"

namespace grubin {
namespace {

TEST(SoundDeviceReport, AMissingDeviceIsToldOnceInOneLineWithTheLibrarysReason) {
    std::vector<std::string> lines;
    SoundDeviceReport report([&](const std::string& line) { lines.push_back(line); });
    for (const char* message :
         {"cannot find card '0'", "Evaluate error: No such file or directory", "Unknown PCM default"})
        report.keepAlsaMessage(message);
    // The empty reason falls back to the last kept message, the third. The later calls write
    // nothing, even the one with a reason.
    report.tellMissing({});
    report.tellMissing("ALSA: Couldn't open audio device");
    report.tellMissing({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "no sound device could be opened (Unknown PCM default); sounds are skipped");
}

// A given reason wins over a kept message. With neither, the line has no brackets.
TEST(SoundDeviceReport, TheGivenReasonComesFirstAndNoReasonLeavesNoBrackets) {
    struct Case {
        const char* alsaMessage;
        const char* reason;
        const char* line;
    };
    for (const Case& c : {Case{"Unknown PCM default", "ALSA: Couldn't open audio device",
                               "no sound device could be opened (ALSA: Couldn't open audio device); sounds are skipped"},
                          Case{nullptr, "", "no sound device could be opened; sounds are skipped"}}) {
        std::vector<std::string> lines;
        SoundDeviceReport report([&](const std::string& line) { lines.push_back(line); });
        // The null case keeps no message at all.
        if (c.alsaMessage != nullptr) report.keepAlsaMessage(c.alsaMessage);
        report.tellMissing(c.reason);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.line);
    }
}

// alsaComplaintsOnThisThread is static but counts per thread. The message kept on the other thread
// adds 1 there and leaves this thread's count unchanged.
TEST(SoundDeviceReport, AlsaComplaintsCountForTheThreadTheyCameOn) {
    SoundDeviceReport report([](const std::string&) {});
    const std::uint64_t here = SoundDeviceReport::alsaComplaintsOnThisThread();
    std::uint64_t onOtherThreadBefore = 0;
    std::uint64_t onOtherThreadAfter = 0;
    std::thread([&] {
        onOtherThreadBefore = SoundDeviceReport::alsaComplaintsOnThisThread();
        report.keepAlsaMessage("Unknown PCM default");
        onOtherThreadAfter = SoundDeviceReport::alsaComplaintsOnThisThread();
    }).join();
    EXPECT_EQ(onOtherThreadAfter, onOtherThreadBefore + 1);
    // A sound failing on this thread meanwhile did not fail at the device.
    EXPECT_EQ(SoundDeviceReport::alsaComplaintsOnThisThread(), here);
    report.keepAlsaMessage("cannot find card '0'");
    EXPECT_EQ(SoundDeviceReport::alsaComplaintsOnThisThread(), here + 1);
}

} // namespace
} // namespace grubin
