/*
 * Turns the slide switch's animated state into the knob's place, and a finished drag into a new
 * value. Both are pure functions over the SwitchGeometry constants, with no state of their own.
 */
#include "UI/Components/SwitchGesture.hpp"

#include <cmath>

namespace grubin {

KnobSpan knobSpan(double onAmount, double heldAmount) {
    using namespace SwitchGeometry;
    // For example, with onAmount 0.5 and heldAmount 1 the width is 31, onLeft is 54 − 1 − 31 = 22,
    // and left is 11.5.
    const double width = knobSize + (heldKnobWidth - knobSize) * heldAmount;
    const double offLeft = knobMargin;
    const double onLeft = trackWidth - knobMargin - width;
    return {offLeft + (onLeft - offLeft) * onAmount, width};
}

std::optional<bool> switchValueAfterDrag(bool isOn, double translationX, double endX, double endY) {
    using namespace SwitchGeometry;
    if (std::abs(translationX) <= swipeThreshold) {
        const bool inTapArea = endX >= -tapSlop && endX <= trackWidth + tapSlop && endY >= -tapSlop &&
                               endY <= trackHeight + tapSlop;
        if (inTapArea) return !isOn;
        return std::nullopt;
    }
    if (translationX > 0 && !isOn) return true;
    if (translationX < 0 && isOn) return false;
    return std::nullopt;
}

} // namespace grubin
