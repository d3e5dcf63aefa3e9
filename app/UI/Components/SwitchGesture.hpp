#pragma once

#include <optional>

namespace grubin {

/// The slide switch's geometry, in points, in the track's own coordinates (origin top left).
namespace SwitchGeometry {
inline constexpr double trackWidth = 54;
inline constexpr double trackHeight = 26;
inline constexpr double knobMargin = 1;
inline constexpr double knobSize = 24;
inline constexpr double heldKnobWidth = 31;
/// A press that ends this far outside the track still counts as a tap on it.
inline constexpr double tapSlop = 6;
/// A horizontal movement beyond this is a swipe.
inline constexpr double swipeThreshold = 8;
/// Between a switch's label and its track.
inline constexpr double labelGap = 10;
} // namespace SwitchGeometry

/// Where the knob lies across the track: its left edge and width.
struct KnobSpan {
    double left;
    double width;
};

/// The knob for a shown position (0 off, 1 on) and a hold (0 released, 1 held), both as their
/// springs carry them: it rests against the end it points to and stretches toward the middle.
KnobSpan knobSpan(double onAmount, double heldAmount);

/// What ending a drag on the track does: the value to write when it flips the switch, else none.
/// A movement of at most 8 points is a tap, which flips only when it ends within 6 points of the
/// track; a longer one is a swipe, which flips only toward the side the switch does not show.
std::optional<bool> switchValueAfterDrag(bool isOn, double translationX, double endX, double endY);

} // namespace grubin
