#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/System/SoundDeviceReport.hpp"

namespace grubin {
namespace {

TEST(SoundDeviceReport, AMissingDeviceIsToldOnceInOneLineWithTheLibrarysReason) {
    std::vector<std::string> lines;
    SoundDeviceReport report([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(report.hasAlsaComplaint());
    for (const char* message :
         {"cannot find card '0'", "Evaluate error: No such file or directory", "Unknown PCM default"})
        report.keepAlsaMessage(message);
    EXPECT_TRUE(report.hasAlsaComplaint());
    report.tellMissing({});
    report.tellMissing("ALSA: Couldn't open audio device");
    report.tellMissing({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "no sound device could be opened (Unknown PCM default); sounds are skipped");
}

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
        if (c.alsaMessage != nullptr) report.keepAlsaMessage(c.alsaMessage);
        report.tellMissing(c.reason);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.line);
    }
}

} // namespace
} // namespace grubin
