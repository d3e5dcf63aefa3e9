/*
 * Writes both location switches to JSON, reads them back and hashes them; a read never fails,
 * because each switch that cannot be read keeps its default.
 */
#include "Models/TrashLocationOptions.hpp"

#include "Foundation/Hash.hpp"

namespace grubin {

Json TrashLocationOptions::toJson() const {
    return Json{{"includeExternalVolumes", includeExternalVolumes}, {"includeICloudDrive", includeICloudDrive}};
}

TrashLocationOptions TrashLocationOptions::fromJson(const Json& json) {
    TrashLocationOptions options;
    // Each member is read on its own, so one unreadable switch does not reset the other.
    readMemberInto(json, "includeExternalVolumes", options.includeExternalVolumes);
    readMemberInto(json, "includeICloudDrive", options.includeICloudDrive);
    return options;
}

} // namespace grubin

size_t std::hash<grubin::TrashLocationOptions>::operator()(const grubin::TrashLocationOptions& options) const noexcept {
    return grubin::hashValues(options.includeExternalVolumes, options.includeICloudDrive);
}
