#pragma once

#include <cstdint>

#include "Foundation/RandomSource.hpp"

namespace grubin::testsupport {

/// True when `source` has advanced exactly `draws` words from `seed` (consumes one more word).
inline bool hasDrawn(RandomSource& source, std::uint64_t seed, int draws) {
    RandomSource reference(seed);
    for (int i = 0; i < draws; ++i) reference.next();
    return source.next() == reference.next();
}

} // namespace grubin::testsupport
