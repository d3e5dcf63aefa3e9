#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "Audio/TruckSounds.hpp"
#include "Support/AudioAnalysis.hpp"

namespace grubin {
namespace {

using testing::rms;
using testing::tonePower;

constexpr double visitRate = TruckSounds::sampleRate;
constexpr double frameSeconds = 1.0 / 60;
constexpr std::size_t framesPerVideoFrame = 735;
constexpr std::size_t visitBlock = 512;

struct Visit {
    std::vector<float> left;
    std::vector<float> right;
    /// Seconds from the start at which each phase was first seen.
    std::vector<std::pair<TruckPhase, double>> phases;

    double start(TruckPhase phase) const {
        for (const auto& [seen, at] : phases) {
            if (seen == phase) return at;
        }
        return -1;
    }
    std::span<const float> channel(bool leftChannel, double from, double seconds) const {
        const auto& samples = leftChannel ? left : right;
        const auto first = std::min(samples.size(), static_cast<std::size_t>(from * visitRate));
        const auto count = std::min(samples.size() - first, static_cast<std::size_t>(seconds * visitRate));
        return std::span(samples).subspan(first, count);
    }
};

/// A whole visit to a bin at the bottom of a 1440-point display, its sound rendered as the audio
/// system would pull it while the frames go by, and half a second after the stop.
Visit renderVisit() {
    const TruckRoute route({1300, 0, 64, 64}, 3.84, 1612.8, -172.8, 76.8, 230.4, 138.24, 19.2, 76.8, true);
    auto synth = std::make_shared<TruckSynth>(TruckSounds::sampleRate);
    TruckSounds sounds(route, Rect(0, 0, 1440, 900), synth, nullptr);
    GarbageTruckRun run(route);
    Visit visit;
    const auto pull = [&](std::size_t frames) {
        while (frames > 0) {
            const std::size_t count = std::min(frames, visitBlock);
            const std::size_t at = visit.left.size();
            visit.left.resize(at + count);
            visit.right.resize(at + count);
            synth->render(count, visit.left.data() + at, visit.right.data() + at);
            frames -= count;
        }
    };
    for (int frame = 0; frame < 100000 && run.phase() != TruckPhase::gone; ++frame) {
        const TruckPhase before = run.phase();
        run.step(frameSeconds);
        if (run.wantsEmptying()) run.reportEmptied(true);
        if (visit.phases.empty() || run.phase() != before) {
            visit.phases.emplace_back(run.phase(), static_cast<double>(visit.left.size()) / visitRate);
        }
        sounds.follow(run, frameSeconds);
        pull(framesPerVideoFrame);
    }
    sounds.stop();
    pull(static_cast<std::size_t>(0.5 * visitRate));
    return visit;
}

TEST(TruckVisitSound, AWholeVisitDrivesInWorksAndFadesAwayAcrossTheStereoField) {
    const Visit visit = renderVisit();
    const std::filesystem::path folder = GRUBIN_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(testing::writeStereoWav(folder / "truck-visit.wav", visit.left, visit.right, 44100));

    const double length = static_cast<double>(visit.left.size()) / visitRate;
    const double docking = visit.start(TruckPhase::docking);
    const double working = visit.start(TruckPhase::working);
    const double leaving = visit.start(TruckPhase::leaving);
    const double gone = visit.start(TruckPhase::gone);
    ASSERT_GT(docking, 0);
    ASSERT_GT(working, docking);
    ASSERT_GT(leaving, working);
    ASSERT_GT(gone, leaving);

    float peak = 0;
    for (std::size_t i = 0; i < visit.left.size(); ++i) {
        ASSERT_TRUE(std::isfinite(visit.left[i]) && std::isfinite(visit.right[i])) << i;
        peak = std::max({peak, std::abs(visit.left[i]), std::abs(visit.right[i])});
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.2f);

    // It arrives from the right, off screen, so it starts quiet and on the right.
    EXPECT_LT(rms(visit.channel(true, 0, 0.02)), 0.01);
    EXPECT_GT(rms(visit.channel(false, 0.3, 0.5)), 3 * rms(visit.channel(true, 0.3, 0.5)));
    // At the bin it is loud.
    EXPECT_GT(rms(visit.channel(true, working, leaving - working)), 0.03);
    // It leaves to the left and fades out before the host stops.
    EXPECT_GT(rms(visit.channel(true, gone - 0.6, 0.3)), 3 * rms(visit.channel(false, gone - 0.6, 0.3)));
    EXPECT_LT(rms(visit.channel(true, length - 0.1, 0.1)), 1e-3);

    // The reverse alarm sounds while it backs in, and not before.
    const double backing = working - docking;
    ASSERT_GT(backing, 0.5);
    EXPECT_GT(tonePower(visit.channel(true, docking, backing), visitRate, 1120),
              30 * tonePower(visit.channel(true, docking - backing, backing), visitRate, 1120));
}

} // namespace
} // namespace grubin
