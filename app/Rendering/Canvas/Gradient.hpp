#pragma once

#include <vector>

#include "Rendering/Canvas/Color.hpp"

namespace grubin {

/// Colours at locations from 0 (the gradient's start) to 1 (its end), in increasing order.
struct Gradient {
    struct Stop {
        double location = 0;
        Color color;

        friend bool operator==(const Stop&, const Stop&) = default;
    };
    std::vector<Stop> stops;

    friend bool operator==(const Gradient&, const Gradient&) = default;
};

/// Whether a gradient also paints before its start (with its first colour) and after its end
/// (with its last colour); without, nothing is painted there.
struct GradientExtension {
    bool beforeStart = false;
    bool afterEnd = false;

    static constexpr GradientExtension none() { return {false, false}; }
    static constexpr GradientExtension both() { return {true, true}; }
};

} // namespace grubin
