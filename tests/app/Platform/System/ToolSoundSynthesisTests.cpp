/*
 * Tests the synthesized pest-control cues and their WAV encoding: each cue's length, peak limit
 * and audibility, where claps, whoosh, gather and hiss fall in time, that attacks outweigh
 * sustains, that synthesis repeats byte for byte, how many random draws a clap near the buffer end
 * takes, and the 16-bit mono PCM header layout. Small helpers measure peak and RMS over sample
 * ranges and read little-endian fields back out of the WAV bytes. The last test writes all four
 * cues to disk so they can be heard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Platform/System/PestControlSounds.hpp"
#include "Platform/System/ToolSoundSynthesis.hpp"

namespace grubin {
namespace {

using Cue = PestControlSounds::Cue;

// Largest absolute sample value; an empty vector gives 0.
float peak(const std::vector<float>& samples) {
    float largest = 0;
    for (const float sample : samples) largest = std::max(largest, std::fabs(sample));
    return largest;
}

// RMS over the half-open range [from, to); callers must keep to within the vector and above from,
// since from == to divides by zero.
double rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t index = from; index < to; ++index) sum += double(samples[index]) * samples[index];
    return std::sqrt(sum / double(to - from));
}

std::uint32_t readU32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    // The top byte is widened to uint32 before shifting by 24, because a byte of 128 or more
    // shifted 24 places in int would overflow; the lower shifts fit in int.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}
std::uint16_t readU16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}
std::int16_t sampleAt(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    // Samples start after the 44-byte header, two bytes each; the cast reads the uint16 as two's
    // complement, so 0x8001 becomes -32767.
    return static_cast<std::int16_t>(readU16(bytes, 44 + 2 * index));
}

TEST(ToolSoundSynthesis, EachCueHasItsLengthAndStaysWithinItsLimits) {
    const struct {
        Cue cue;
        std::size_t length;
        float limit;
    } cases[] = {
        {Cue::shoo, 41895, 1.0f},
        {Cue::spray, 14112 + 68355, 1.0f},
        {Cue::fire, 14112 + 101429, 1.0f},
        {Cue::gourd, 255780, 0.85f},
    };
    // Spray and fire lengths are written as a 14112-sample term plus the sound, matching the
    // silent lead-in checked below.
    for (const auto& entry : cases) {
        const auto samples = PestControlSounds::samples(entry.cue);
        EXPECT_EQ(samples.size(), entry.length);
        EXPECT_LE(peak(samples), entry.limit);
        // Not silence: each cue is heard.
        EXPECT_GT(rms(samples, 0, samples.size()), 0.01) << static_cast<int>(entry.cue);
    }
    for (const Cue cue : {Cue::spray, Cue::fire}) {
        const auto samples = PestControlSounds::samples(cue);
        // Spray and fire open with toolLeadIn silent samples, and must be sounding 100 samples
        // after it ends.
        EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + PestControlSounds::toolLeadIn,
                                [](float sample) { return sample == 0.0f; }));
        EXPECT_NE(samples[PestControlSounds::toolLeadIn + 100], 0.0f);
    }
}

TEST(ToolSoundSynthesis, TheShapesOfTheSoundsAreWhereTheyBelong) {
    const auto shoo = ToolSoundSynthesis::shoo();
    // Converts seconds to a sample index at 44100 Hz, truncating: at(0.02) is 882.
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * 44100); };
    // Claps at 0.02 s and 0.2 s, silence between them, the whoosh from 0.4 s to 0.9 s.
    EXPECT_EQ(rms(shoo, 0, at(0.019)), 0.0);
    // Each burst must have ten times the RMS of a quieter stretch after it.
    EXPECT_GT(rms(shoo, at(0.02), at(0.04)), 10 * rms(shoo, at(0.15), at(0.19)));
    EXPECT_GT(rms(shoo, at(0.2), at(0.22)), 10 * rms(shoo, at(0.33), at(0.39)));
    EXPECT_GT(rms(shoo, at(0.55), at(0.7)), 10 * rms(shoo, at(0.91), at(0.95)));

    const auto gather = ToolSoundSynthesis::gather();
    // The gather is still quiet between samples 4410 and 16317, under a tenth of its level between
    // 2 s and 3 s.
    EXPECT_LT(rms(gather, at(0.1), at(0.37)), rms(gather, at(2), at(3)) / 10);
    const auto hiss = ToolSoundSynthesis::hiss();
    // The hiss starts from exact zero and fades: at 1.5 s it is below a fifth of its level at 0.5
    // s.
    EXPECT_EQ(hiss[0], 0.0f);
    EXPECT_LT(rms(hiss, at(1.5), at(1.55)), rms(hiss, at(0.5), at(0.6)) / 5);
}

// The spray bursts out before it settles into its hiss, and the gourd pops open before its hum
// swells: their first moments are louder than what follows. (The roar swells and the shoo's
// whoosh outgrows its claps, so theirs are not.)
TEST(ToolSoundSynthesis, AnAttackBurstIsLouderThanTheSustain) {
    const struct {
        Cue cue;
        double sustainFrom, sustainTo; // seconds after the sound begins
        double louder;
    } cases[] = {
        {Cue::spray, 0.3, 1.1, 1.2},
        {Cue::gourd, 1.1, 3.6, 1.5},
    };
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * 44100); };
    for (const auto& c : cases) {
        const auto samples = PestControlSounds::samples(c.cue);
        // Measuring from the first nonzero sample skips the lead-in, so the 0.04 s onset window
        // (1764 samples) covers the attack itself.
        const auto first = std::find_if(samples.begin(), samples.end(), [](float sample) { return sample != 0.0f; });
        ASSERT_NE(first, samples.end());
        const auto begin = static_cast<std::size_t>(first - samples.begin());
        const double onset = rms(samples, begin, begin + at(0.04));
        const double sustain = rms(samples, begin + at(c.sustainFrom), begin + at(c.sustainTo));
        EXPECT_GT(onset, c.louder * sustain) << static_cast<int>(c.cue) << ": onset " << onset << ", sustain " << sustain;
    }
}

TEST(ToolSoundSynthesis, TwoSynthesesGiveTheSameBytes) {
    for (const Cue cue : PestControlSounds::allCases) {
        EXPECT_EQ(PestControlSounds::wav(PestControlSounds::samples(cue)),
                  PestControlSounds::wav(PestControlSounds::samples(cue)));
    }
}

TEST(ToolSoundSynthesis, AClapNearTheEndDrawsOnlyForTheSamplesThatFit) {
    const struct {
        std::size_t bufferLength;
        double start;
        int noiseDraws;
    } cases[] = {
        {100, 50 / 44100.0, 50},
        {10000, 0.0, 5292},
        {100, 200 / 44100.0, 0},
    };
    for (const auto& entry : cases) {
        std::vector<float> buffer(entry.bufferLength, 0.0f);
        Seeded random(7);
        // addClap is expected to take three draws, then one per clap sample that lands inside the
        // buffer, with a full clap taking 5292: a start at sample 50 of 100 leaves 50, and a start
        // at sample 200 leaves none.
        ToolSoundSynthesis::addClap(buffer, random, entry.start, 1.0);
        Seeded expected(7);
        for (int draw = 0; draw < 3 + entry.noiseDraws; ++draw) expected.next();
        EXPECT_EQ(random, expected) << entry.bufferLength << " " << entry.start;
    }
}

TEST(WaveFile, HeaderAndSamplesAreLittleEndianPcm) {
    // -2 and 2 are clamped to ±32767, and scaling by 32767 truncates toward zero: 0.5 gives 16383
    // and 0.99999 gives 32766; -1 gives -32767, never -32768.
    const auto bytes = PestControlSounds::wav({1.0f, -1.0f, -2.0f, 0.5f, -0.5f, 0.0f, 2.0f, 0.99999f});
    ASSERT_EQ(bytes.size(), 44u + 16u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size is 36 plus the data bytes, here 8 samples times 2.
    EXPECT_EQ(readU32(bytes, 4), 36u + 16u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(readU32(bytes, 16), 16u);
    EXPECT_EQ(readU16(bytes, 20), 1);
    EXPECT_EQ(readU16(bytes, 22), 1);
    EXPECT_EQ(readU32(bytes, 24), 44100u);
    // Byte rate is 44100 samples times 2 bytes; block align 2 and 16 bits follow.
    EXPECT_EQ(readU32(bytes, 28), 88200u);
    EXPECT_EQ(readU16(bytes, 32), 2);
    EXPECT_EQ(readU16(bytes, 34), 16);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(readU32(bytes, 40), 16u);
    const std::int16_t expected[] = {32767, -32767, -32767, 16383, -16383, 0, 32767, 32766};
    for (std::size_t index = 0; index < 8; ++index) EXPECT_EQ(sampleAt(bytes, index), expected[index]) << index;

    EXPECT_EQ(PestControlSounds::wav(PestControlSounds::samples(Cue::spray)).size(), 44u + 2u * (14112u + 68355u));
}

TEST(WaveFile, TheFourCuesAreWrittenToListenTo) {
    const std::filesystem::path folder = GRUBIN_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    const struct {
        Cue cue;
        const char* name;
    } cues[] = {{Cue::shoo, "cue-shoo.wav"}, {Cue::spray, "cue-spray.wav"}, {Cue::fire, "cue-fire.wav"}, {Cue::gourd, "cue-gourd.wav"}};
    for (const auto& entry : cues) {
        const auto bytes = PestControlSounds::wav(PestControlSounds::samples(entry.cue));
        // The temporary stream closes at the end of this statement, so file_size sees every byte
        // written.
        std::ofstream(folder / entry.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        EXPECT_EQ(std::filesystem::file_size(folder / entry.name), bytes.size());
    }
}

} // namespace
} // namespace grubin
