#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/System/GSettingsReader.hpp"

namespace grubin {

/// The desktop's own cleaning of its Trash: GNOME's privacy settings "remove-old-trash-files" and
/// "old-files-age" (days), read and watched on the main thread.
class DesktopTrashSettings {
public:
    static constexpr const char* schemaID = "org.gnome.desktop.privacy";
    static constexpr const char* removeOldTrashFilesKey = "remove-old-trash-files";
    static constexpr const char* oldFilesAgeKey = "old-files-age";
    /// GNOME's own default, for a schema without the age key.
    static constexpr std::int64_t defaultOldFilesAge = 30;

    /// None where GNOME's schema is missing: that desktop does not clean its Trash by itself.
    static std::unique_ptr<DesktopTrashSettings> open(GSettingsSource source = {});

    /// After how many days the desktop removes Trash items by itself; none while it keeps them.
    std::optional<std::int64_t> retentionDays() const;

    /// Calls `changed` on the main thread each time either setting changes, until the
    /// connection ends.
    [[nodiscard]] Connection watch(std::function<void()> changed);

private:
    explicit DesktopTrashSettings(std::unique_ptr<GSettingsReader> reader) : reader_(std::move(reader)) {}

    std::unique_ptr<GSettingsReader> reader_;
};

} // namespace grubin
