#include "Platform/System/FinderPreferences.hpp"

namespace grubin::FinderPreferences {

// Each read opens the schema afresh, so a change made in the desktop's settings is seen.
bool removesOldTrashItems(GSettingsSource source) {
    const auto reader = GSettingsReader::open(schemaID, source);
    return reader && reader->boolean(removeOldTrashFilesKey).value_or(false);
}

std::optional<std::uint32_t> oldFilesAge(GSettingsSource source) {
    const auto reader = GSettingsReader::open(schemaID, source);
    if (!reader) return std::nullopt;
    return reader->unsignedNumber(oldFilesAgeKey);
}

} // namespace grubin::FinderPreferences
