#pragma once

#include <functional>

#include "Foundation/Json.hpp"

namespace grubin {

/// Which Trash folders are watched besides the home Trash, which always is.
struct TrashLocationOptions {
    bool includeExternalVolumes = true;
    bool includeICloudDrive = true;

    /// Both keys, always.
    Json toJson() const;
    /// Each switch that is missing or not a Boolean keeps its default; anything that is not an
    /// object reads as the defaults.
    static TrashLocationOptions fromJson(const Json& json);

    friend bool operator==(const TrashLocationOptions&, const TrashLocationOptions&) = default;
};

} // namespace grubin

template <>
struct std::hash<grubin::TrashLocationOptions> {
    size_t operator()(const grubin::TrashLocationOptions& options) const noexcept;
};
