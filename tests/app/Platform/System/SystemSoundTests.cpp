#include <gtest/gtest.h>

#include <link.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Platform/System/SoundDeviceReport.hpp"
#include "Platform/System/SystemSound.hpp"
#include "Platform/System/WaveFile.hpp"
#include "Support/ChildProcess.hpp"
#include "Support/MainLoopWaiting.hpp"
#include "Support/PulseAudioServer.hpp"
#include "Support/ScopedEnvironmentVariable.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

TEST(DesktopSystemSound, GoingAwayWithSoundsQueuedLeavesNothingBehind) {
    ManualMainLoop loop;
    int rings = 0;
    {
        DesktopSystemSound sound(loop, [&] { ++rings; });
        for (int index = 0; index < 5; ++index) sound.emptyTrash();
    }
    // Bells posted before the end may still ring; nothing touches the sound afterwards.
    loop.runPending();
    EXPECT_LE(rings, 5);
}

/// A sound theme of the scene's own, the only one canberra finds, and a sound server whose sink
/// is recorded; canberra reaches the server through alsa-lib's PulseAudio plugin. Each scene runs
/// in a fresh process (see `inAFreshProcess`), with canberra and libpulse kept out of the
/// machine's folders.
class DesktopSoundScene {
public:
    DesktopSoundScene() {
        std::filesystem::create_directories(themeSounds);
        std::filesystem::create_directories(folder / "no-other-data");
        std::ofstream(folder / "data/sounds/freedesktop/index.theme")
            << "[Sound Theme]\nName=Default\nDirectories=stereo\n\n[stereo]\nOutputProfile=stereo\n";
    }
    ~DesktopSoundScene() {
        if (recorder > 0) testing::endProcess(recorder);
    }
    DesktopSoundScene(const DesktopSoundScene&) = delete;
    DesktopSoundScene& operator=(const DesktopSoundScene&) = delete;

    /// Puts a short tone into the theme as the emptied Trash's sound.
    void giveTheThemeItsSound() const {
        std::vector<float> tone(8820);
        for (std::size_t index = 0; index < tone.size(); ++index) tone[index] = 0.5f * std::sin(0.06f * float(index));
        const std::vector<std::uint8_t> bytes = waveFile(tone);
        std::ofstream(themeSounds / "trash-empty.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    /// Records the server's sink from now on; answers once the recording runs.
    bool startRecording() {
        recorder = testing::spawnQuietly({"parecord", "--server=" + server.address(), "--raw", "-d",
                                          "testsink.monitor", recording.string()});
        return recorder > 0 && testing::eventually([&] {
                   std::error_code error;
                   return std::filesystem::file_size(recording, error) > 0 && !error;
               });
    }

    /// How much has been recorded so far, to listen from.
    std::uintmax_t recordedBytes() const {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(recording, error);
        return error ? 0 : size;
    }

    /// Answers once the last half second recorded is silence, as it is after a sound has ended.
    bool quietOnTheSink() const {
        // parecord's raw default: 16-bit stereo at 44.1 kHz.
        constexpr std::uintmax_t halfASecond = 44100 * 2 * 2 / 2;
        return testing::eventually([&] {
            const std::uintmax_t size = recordedBytes();
            return size > halfASecond && !heardOnTheSink(size - halfASecond);
        });
    }

    /// Whether anything but silence reached the sink after the first `from` bytes of the recording.
    bool heardOnTheSink(std::uintmax_t from = 0) const {
        std::ifstream in(recording, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from - from % sizeof(std::int16_t)));
        for (std::int16_t sample = 0; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
            if (sample != 0) return true;
        }
        return false;
    }

    testing::TemporaryFolder folder;
    testing::ScopedEnvironmentVariable home{"HOME", folder.path().string()};
    testing::ScopedEnvironmentVariable configHome{"XDG_CONFIG_HOME", (folder / "config").string()};
    // canberra's cache of looked-up sounds stays off, since its folder cannot be made: it would
    // remember the sound missing from the theme.
    testing::ScopedEnvironmentVariable cacheHome{"XDG_CACHE_HOME", (folder / "no-cache/here").string()};
    testing::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", (folder / "data").string()};
    testing::ScopedEnvironmentVariable dataDirs{"XDG_DATA_DIRS", (folder / "no-other-data").string()};
    const std::filesystem::path themeSounds = folder / "data/sounds/freedesktop/stereo";
    const std::filesystem::path recording = folder / "sink.raw";
    testing::PulseAudioServer server;
    pid_t recorder = -1;
    ManualMainLoop loop;
    std::vector<std::string> toldLines;
    SoundDeviceReport report{[this](const std::string& line) { toldLines.push_back(line); }};
    int rings = 0;
};

constexpr int skipped = 77;

/// Runs `body` in a fresh process of this program and fails with what it found; `body` answers
/// false when it could not run. The process's canberra context is made at its first sound with the
/// environment of that moment (the driver asked for) and lives to the end, and canberra opens its
/// cache of looked-up sounds then too: a body after another sound of this process would find that
/// sound's driver and theme.
template <typename Body>
void inAFreshProcess(Body body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testing::Findings findings;
            const bool ran = body(findings);
            std::fputs(findings.text().c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(!ran ? skipped : findings.text().empty() ? 0 : 1);
        },
        [](int status) { return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == skipped); },
        "");
}

/// Runs `scene` on a sound server of its own in a fresh process (`inAFreshProcess`).
template <typename Scene>
void inASceneOfItsOwn(Scene scene) {
    inAFreshProcess([&scene](testing::Findings& findings) {
        // Gone before the exit, which skips destructors.
        DesktopSoundScene sound;
        if (!sound.server.isRunning()) return false;
        scene(sound, findings);
        return true;
    });
}

/// Whether one of canberra's backend modules (libcanberra-alsa.so and the like) is loaded.
bool isASoundBackendLoaded() {
    return ::dl_iterate_phdr(
               [](dl_phdr_info* info, std::size_t, void*) {
                   const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
                   return name.find("/libcanberra-") != std::string_view::npos ? 1 : 0;
               },
               nullptr) != 0;
}

TEST(DesktopSystemSound, WithoutADriverThatCanPlayTheBellRingsOnTheMainThread) {
    inAFreshProcess([](testing::Findings& findings) {
        testing::ScopedEnvironmentVariable driver("CANBERRA_DRIVER", "no-such-driver");
        std::vector<std::string> toldLines;
        SoundDeviceReport report([&](const std::string& line) { toldLines.push_back(line); });
        ManualMainLoop loop;
        int rings = 0;
        const auto mainThread = std::this_thread::get_id();
        bool rangOnMainThread = true;
        {
            DesktopSystemSound sound(
                loop,
                [&] {
                    ++rings;
                    rangOnMainThread = rangOnMainThread && std::this_thread::get_id() == mainThread;
                },
                report);
            sound.emptyTrash();
            sound.emptyTrash();
            findings.expect(testing::runUntil(loop, [&] { return rings == 2; }), "no bells without a driver");
        }
        findings.expect(rangOnMainThread, "a bell rang off the main thread");
        findings.expectEqual(toldLines,
                             std::vector<std::string>{"no sound device could be opened (No such driver); sounds are skipped"},
                             "lines told");
        return true;
    });
}

// At a login start the sound server is not up yet: the missing device is told once, however many
// sounds follow, and each of them still rings the bell in its place.
TEST(DesktopSoundOnAServer, ASoundWithoutAServerIsToldOnceHoweverManyFollow) {
    inASceneOfItsOwn([](DesktopSoundScene& scene, testing::Findings& findings) {
        scene.giveTheThemeItsSound();
        DesktopSystemSound sound(scene.loop, [&] { ++scene.rings; }, scene.report);
        testing::ScopedEnvironmentVariable noServerYet("PULSE_SERVER", "unix:" + (scene.folder / "not-up-yet").string());
        for (int played = 1; played <= 3; ++played) {
            sound.emptyTrash();
            findings.expect(testing::runUntil(scene.loop, [&] { return scene.rings == played; }), "no bell without a server");
        }
        findings.expectEqual(scene.toldLines.size(), 1u, "lines told without a server");
    });
}

TEST(DesktopSoundOnAServer, ASoundMissingFromTheThemeIsNoMissingDeviceAndTheNextSoundPlays) {
    inASceneOfItsOwn([](DesktopSoundScene& scene, testing::Findings& findings) {
        testing::ScopedEnvironmentVariable serverUp("PULSE_SERVER", scene.server.address());
        // alsa-lib complained before, here or on another sound's worker: no reason to give up.
        SoundDeviceReport::shared().keepAlsaMessage("Unknown PCM default");
        DesktopSystemSound sound(scene.loop, [&] { ++scene.rings; }, scene.report);
        sound.emptyTrash();
        findings.expect(testing::runUntil(scene.loop, [&] { return scene.rings == 1; }), "no bell for the missing sound");
        findings.expect(scene.toldLines.empty(), "the missing sound was told as a missing device");

        scene.giveTheThemeItsSound();
        findings.expect(scene.startRecording(), "the recording did not start");
        sound.emptyTrash();
        findings.expect(testing::eventually([&] { return scene.heardOnTheSink(); }), "the next sound was not heard");
        scene.loop.runPending();
        findings.expectEqual(scene.rings, 1, "bells");
        findings.expect(scene.toldLines.empty(), "lines told");
    });
}

// The context outlives each player: its backend's playing threads may still run after the
// sound, so the backend stays loaded, and the next player plays on the same context.
TEST(DesktopSoundOnAServer, APlayerThatGoesAfterASoundLeavesTheBackendLoadedForTheNext) {
    inASceneOfItsOwn([](DesktopSoundScene& scene, testing::Findings& findings) {
        testing::ScopedEnvironmentVariable serverUp("PULSE_SERVER", scene.server.address());
        scene.giveTheThemeItsSound();
        findings.expect(scene.startRecording(), "the recording did not start");
        for (int player = 1; player <= 2; ++player) {
            findings.expect(scene.quietOnTheSink(), "the sink was not quiet before player " + std::to_string(player));
            const std::uintmax_t before = scene.recordedBytes();
            {
                DesktopSystemSound sound(scene.loop, [&] { ++scene.rings; }, scene.report);
                sound.emptyTrash();
                findings.expect(testing::eventually([&] { return scene.heardOnTheSink(before); }),
                                "player " + std::to_string(player) + " was not heard");
            }
            findings.expect(isASoundBackendLoaded(), "the backend was unloaded after player " + std::to_string(player));
        }
        scene.loop.runPending();
        findings.expectEqual(scene.rings, 0, "bells");
        findings.expect(scene.toldLines.empty(), "lines told");
    });
}

} // namespace
} // namespace grubin
