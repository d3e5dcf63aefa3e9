// Builds the sprite sheet of every species at large size and backing scale 2 through the sheet
// store, from a cold artwork cache, while the main thread runs 60 fps frames of 20 guests (a sheet
// lookup and a sprite-layer apply each). Prints per species the build time, wall and CPU (with
// the part painting apart: a second, warm build of the same sheet takes the rest), the frames, the
// atlas size and bytes, then the charred copies and the main thread's frame cost.
// Goals: all sheets in under 3 s, none over 0.75 s; atlases under 100 MB in all (200 MB with every
// charred copy); a frame under 0.1 ms that never waits for the worker.
// Run it on two cores, as `taskset -c 2,3 bench_SpriteSheets`.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Rendering/Sprites/SpriteInsectLayer.hpp"
#include "Rendering/Sprites/SpriteSheetStore.hpp"

namespace {

using namespace grubin;
using SteadyClock = std::chrono::steady_clock;

constexpr double pixelRatio = 2;
constexpr InsectSize size = InsectSize::large;
constexpr int guestCount = 20;
constexpr auto frameInterval = std::chrono::microseconds(16667);
constexpr double mebibyte = 1024.0 * 1024.0;

double secondsBetween(SteadyClock::time_point start, SteadyClock::time_point end) {
    return std::chrono::duration<double>(end - start).count();
}

/// The calling thread's CPU time: what a build or a frame costs without the waits of a shared machine.
double threadSeconds() {
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

std::size_t bytesOf(const Bitmap& bitmap) {
    return static_cast<std::size_t>(bitmap.stride()) * static_cast<std::size_t>(bitmap.height());
}

std::size_t frameCount(const SpriteSheet& sheet) {
    std::size_t count = 0;
    for (const auto& [key, rects] : sheet.frames()) count += rects.size();
    return count;
}

/// What the worker noted of one build.
struct Build {
    double seconds = 0;
    double cpuSeconds = 0;
    /// Since the prewarm.
    double finishedAt = 0;
};

/// One guest, walking or flying in a slow circle so that every frame moves it past the sprite
/// layer's thresholds.
struct Guest {
    InsectPose pose;
    SpriteInsectLayer sprite;
    bool hasSheet = false;

    void step() {
        pose.heading += 0.02;
        pose.position.x += 1.5 * std::cos(pose.heading);
        pose.position.y += 1.5 * std::sin(pose.heading);
        pose.gaitPhase += 0.35;
        pose.wingPhase += 1.1;
    }
};

std::vector<double> sorted(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values;
}

double percentile(const std::vector<double>& sortedValues, double fraction) {
    if (sortedValues.empty()) return 0;
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sortedValues.size() - 1));
    return sortedValues[index];
}

} // namespace

int main() {
    const auto species = allCases<InsectSpecies>();
    std::mutex buildsLock;
    std::array<Build, species.size()> builds{};
    const SteadyClock::time_point prewarmed = SteadyClock::now();

    ManualMainLoop loop;
    SpriteSheetStore store(loop, [&](const SpriteSheetStore::Key& key, double bodyLength) {
        const auto start = SteadyClock::now();
        const double cpuStart = threadSeconds();
        auto sheet = SpriteSheet::make(key.species, bodyLength, key.scale);
        const auto end = SteadyClock::now();
        std::lock_guard guard(buildsLock);
        builds[caseIndex(key.species)] = {secondsBetween(start, end), threadSeconds() - cpuStart,
                                          secondsBetween(prewarmed, end)};
        return sheet;
    });

    auto root = std::make_shared<Layer>();
    root->setBounds(Rect(0, 0, 1920, 1080));
    std::vector<std::unique_ptr<Guest>> guests;
    std::vector<GuestTicket> tickets;
    for (int index = 0; index < guestCount; ++index) {
        const InsectSpecies kind = species[static_cast<std::size_t>(index) % species.size()];
        auto guest = std::make_unique<Guest>();
        guest->pose = SpecimenRenderer::restingPose(kind, SpriteSheetStore::sheetBodyLength(kind, size),
                                                    {100.0 + 80.0 * index, 300.0 + 20.0 * index}, 0.3 * index);
        guest->pose.stride = 1;
        if (index % 2 == 1) guest->pose.wingBeat = 1;
        root->addSublayer(guest->sprite.shadow());
        root->addSublayer(guest->sprite.body());
        guests.push_back(std::move(guest));
        tickets.emplace_back(kind, index, size);
    }

    // The frames run until every sheet is in, the way the overlay keeps going while the worker builds.
    const std::array scales{pixelRatio};
    store.prewarm(tickets, scales);
    // A frame in which a guest first shows its sheet binds its layers to it; the rest only move them.
    std::vector<double> frameCosts, adoptingFrameCosts, frameCpuCosts;
    std::array<double, species.size()> readyAt{};
    std::size_t ready = 0, skipped = 0;
    auto nextFrame = SteadyClock::now();
    while (ready < species.size() && secondsBetween(prewarmed, SteadyClock::now()) < 60) {
        loop.runPending();
        bool adopts = false;
        const double cpuStart = threadSeconds();
        const auto start = SteadyClock::now();
        for (auto& guest : guests) {
            guest->step();
            const auto sheet = store.sheet(guest->pose.species, SpriteSheetStore::sizeClass(guest->pose), pixelRatio);
            if (sheet) {
                guest->sprite.apply(guest->pose, sheet);
                adopts = adopts || !guest->hasSheet;
                guest->hasSheet = true;
            } else {
                ++skipped;
            }
        }
        const auto end = SteadyClock::now();
        frameCpuCosts.push_back(threadSeconds() - cpuStart);
        (adopts ? adoptingFrameCosts : frameCosts).push_back(secondsBetween(start, end));
        for (const InsectSpecies kind : species) {
            double& at = readyAt[caseIndex(kind)];
            if (at == 0 && store.sheet(kind, size, pixelRatio)) {
                at = secondsBetween(prewarmed, end);
                ++ready;
            }
        }
        nextFrame += frameInterval;
        std::this_thread::sleep_until(nextFrame);
    }
    if (ready < species.size()) std::fprintf(stderr, "only %zu sheets were built in a minute\n", ready);

    // The charred copies, each made once on its own background queue.
    const auto charringStart = SteadyClock::now();
    store.prepareCharring();
    std::size_t charredBytes = 0;
    for (const InsectSpecies kind : species) {
        const auto sheet = store.sheet(kind, size, pixelRatio);
        if (!sheet) continue;
        std::shared_ptr<const Bitmap> charred;
        while (!(charred = sheet->charredAtlas()) && secondsBetween(charringStart, SteadyClock::now()) < 60) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (charred) charredBytes += bytesOf(*charred);
    }
    const double charringSeconds = secondsBetween(charringStart, SteadyClock::now());

    std::printf("Sprite sheets, large size, backing scale %.0f, cold artwork cache\n", pixelRatio);
    std::printf("Times are wall clock (ms) and, in brackets, the building thread's own CPU time.\n");
    std::printf("%-12s %17s %9s %9s %9s %7s %11s %9s %10s\n", "species", "build", "painting", "the rest", "ready",
                "frames", "atlas px", "MiB", "rebuilt");
    double totalBuild = 0, totalCpu = 0, slowest = 0, slowestCpu = 0;
    std::size_t atlasBytes = 0;
    for (const InsectSpecies kind : species) {
        const auto sheet = store.sheet(kind, size, pixelRatio);
        if (!sheet || !sheet->atlas()) {
            std::printf("%-12s no sheet\n", std::string(rawValue(kind)).c_str());
            continue;
        }
        // Warm: every part bitmap is in the cache now, so this is the build without the painting.
        const double cpuStart = threadSeconds();
        const auto again = SpriteSheet::make(kind, sheet->bodyLength(), sheet->scale());
        const double warm = threadSeconds() - cpuStart;
        const bool identical = again->atlas() && again->atlas()->samePixels(*sheet->atlas());
        const Build& build = builds[caseIndex(kind)];
        totalBuild += build.seconds;
        totalCpu += build.cpuSeconds;
        slowest = std::max(slowest, build.seconds);
        slowestCpu = std::max(slowestCpu, build.cpuSeconds);
        atlasBytes += sheet->byteCount();
        std::printf("%-12s %7.0f (%7.0f) %9.0f %9.0f %9.0f %7zu %5dx%-5d %9.1f %10s\n", std::string(rawValue(kind)).c_str(),
                    build.seconds * 1e3, build.cpuSeconds * 1e3, (build.cpuSeconds - warm) * 1e3, warm * 1e3,
                    readyAt[caseIndex(kind)] * 1e3, frameCount(*sheet), sheet->atlas()->width(), sheet->atlas()->height(),
                    static_cast<double>(sheet->byteCount()) / mebibyte, identical ? "identical" : "DIFFERS");
    }
    std::printf("all sheets: %.2f s (%.2f s) of building (goal < 3 s), the slowest %.2f s (%.2f s) (goal <= 0.75 s), "
                "all in after %.2f s\n",
                totalBuild, totalCpu, slowest, slowestCpu, *std::max_element(readyAt.begin(), readyAt.end()));
    std::printf("atlases: %.1f MB (goal < 100 MB); with every charred copy %.1f MB (goal < 200 MB), charred in %.0f ms\n",
                static_cast<double>(atlasBytes) / 1e6, static_cast<double>(atlasBytes + charredBytes) / 1e6,
                charringSeconds * 1e3);
    const auto costs = sorted(frameCosts), adopting = sorted(adoptingFrameCosts), cpu = sorted(frameCpuCosts);
    std::printf("main-thread frame of %d lookups and applies while the worker built (goal < 100 us, never waiting):\n"
                "  %zu frames: median %.1f us, 99th percentile %.1f us, longest %.1f us\n"
                "  %zu frames in which guests first showed a sheet: median %.1f us, longest %.1f us\n"
                "  CPU time of every frame: median %.1f us, 99th percentile %.1f us, longest %.1f us\n"
                "  %zu lookups found no sheet yet and were skipped\n",
                guestCount, costs.size(), percentile(costs, 0.5) * 1e6, percentile(costs, 0.99) * 1e6,
                percentile(costs, 1) * 1e6, adopting.size(), percentile(adopting, 0.5) * 1e6,
                percentile(adopting, 1) * 1e6, percentile(cpu, 0.5) * 1e6, percentile(cpu, 0.99) * 1e6,
                percentile(cpu, 1) * 1e6, skipped);
    return 0;
}
