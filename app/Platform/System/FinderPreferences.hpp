#pragma once

#include <cstdint>
#include <optional>

#include "Platform/System/GSettingsReader.hpp"

namespace grubin {

/// The desktop's own choice to remove old items from the Trash by itself: GNOME's privacy
/// settings "remove-old-trash-files" and "old-files-age". Read only; main thread.
namespace FinderPreferences {

inline constexpr const char* schemaID = "org.gnome.desktop.privacy";
inline constexpr const char* removeOldTrashFilesKey = "remove-old-trash-files";
inline constexpr const char* oldFilesAgeKey = "old-files-age";

/// Whether the desktop removes old items from the Trash on its own; false without GNOME's schema.
bool removesOldTrashItems(GSettingsSource source = {});

/// After how many days the desktop counts an item as old; none without GNOME's schema.
std::optional<std::uint32_t> oldFilesAge(GSettingsSource source = {});

} // namespace FinderPreferences

} // namespace grubin
