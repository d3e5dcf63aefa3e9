/*
 * Holds one constant recipe per Sound and returns the one whose index is the enum's value, so the
 * table's order must match the enum's.
 */
#include "Audio/Sound.hpp"

#include <array>
#include <limits>

namespace grubin::TruckVoices {

namespace {

// Every recipe but bottle leaves partial frequencies unlimited; bottle's are held at 9000 Hz.
constexpr float unlimited = std::numeric_limits<float>::infinity();
// With a base of 1 Hz, the partials' hz fields are the frequencies themselves. Drawn bases scale
// them instead: bag's factors 1 and 2.3 over a base of 85 to 150 Hz give 85–150 Hz and 195.5–345
// Hz.
constexpr Drawn oneHz = Drawn::fixed(1);

// In the order of `Sound`. Constant-initialized, so the audio thread's first strike runs no
// initialization.
constexpr std::array<SoundRecipe, 8> recipes{{
    // grip
    {oneHz, {{310, 0.08f, 0.3f}, {870, 0.05f, 0.22f}, {1540, 0.035f, 0.16f}, {2630, 0.025f, 0.1f}}, unlimited,
     0.5f, Drawn::fixed(0.007f), {6000, 800}, Drawn::fixed(0.85f)},
    // latch
    {oneHz, {{560, 0.045f, 0.25f}, {1330, 0.035f, 0.2f}, {2410, 0.03f, 0.14f}, {3500, 0.02f, 0.08f}}, unlimited,
     0.4f, Drawn::fixed(0.005f), {7000, 900}, Drawn::fixed(0.65f)},
    // bang
    {oneHz, {{82, 0.15f, 0.9f}, {176, 0.1f, 0.5f}, {395, 0.07f, 0.32f}, {1180, 0.2f, 0.07f}}, unlimited, 0.8f,
     Drawn::fixed(0.025f), {1800, 60}, Drawn::fixed(0.95f)},
    // bag
    {{85, 150}, {{1, 0.06f, 0.5f}, {2.3f, 0.04f, 0.22f}}, unlimited, 0.5f, Drawn::fixed(0.03f), {900, 80},
     {0.25f, 0.5f}},
    // paper
    {oneHz, {}, unlimited, 1.0f, {0.05f, 0.12f}, {6500, 1500}, {0.08f, 0.16f}},
    // can
    {{700, 1000}, {{1, 0.06f, 0.25f}, {2.6f, 0.045f, 0.2f}, {4.1f, 0.03f, 0.14f}, {5.9f, 0.02f, 0.08f}}, unlimited,
     0.3f, Drawn::fixed(0.004f), {6000, 1000}, {0.12f, 0.25f}},
    // bottle
    {{1900, 3000}, {{1, 0.12f, 0.2f}, {1.47f, 0.08f, 0.14f}, {2.31f, 0.05f, 0.1f}, {3.1f, 0.03f, 0.06f}}, 9000,
     0.2f, Drawn::fixed(0.002f), {8000, 3000}, {0.1f, 0.2f}},
    // box
    {{280, 450}, {{1, 0.03f, 0.3f}, {2.1f, 0.02f, 0.15f}}, unlimited, 0.6f, Drawn::fixed(0.02f), {2500, 400},
     {0.15f, 0.3f}},
}};

} // namespace

// The index is not checked, so sound must be one of the eight cases.
const SoundRecipe& recipe(Sound sound) { return recipes[static_cast<std::size_t>(sound)]; }

} // namespace grubin::TruckVoices
