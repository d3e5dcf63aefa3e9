#include "Platform/Display/PowerState.hpp"

#include <limits>

namespace grubin {

struct PowerState::Cache {
    bool value = false;
    /// So that the first question always asks the system.
    TimeInterval cachedAt = -std::numeric_limits<TimeInterval>::infinity();
    bool isQuerying = false;
};

PowerState::PowerState(std::shared_ptr<PowerSource> source, MediaClock clock)
    : source_(std::move(source)), clock_(std::move(clock)), cache_(std::make_shared<Cache>()) {}

bool PowerState::prefersEfficiency() {
    const TimeInterval now = clock_();
    if (now - cache_->cachedAt <= cacheLifetime) return cache_->value;
    cache_->cachedAt = now;
    // A question still out is not asked twice; its answer will do.
    if (!source_ || cache_->isQuerying) return cache_->value;
    cache_->isQuerying = true;
    source_->query([weak = std::weak_ptr<Cache>(cache_)](PowerReading reading) {
        const auto cache = weak.lock();
        if (!cache) return;
        cache->isQuerying = false;
        cache->value = prefersEfficiency(reading);
    });
    return cache_->value;
}

} // namespace grubin
