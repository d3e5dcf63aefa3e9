/*
 * Reads GNOME's Trash-cleaning settings through one GSettingsReader and folds the two keys into
 * one retention period; an instance exists only when `open` finds the privacy schema.
 */
#include "Platform/System/DesktopTrashSettings.hpp"

#include <memory>
#include <utility>

namespace grubin {

std::unique_ptr<DesktopTrashSettings> DesktopTrashSettings::open(GSettingsSource source) {
    auto reader = GSettingsReader::open(schemaID, source);
    if (!reader) return nullptr;
    return std::unique_ptr<DesktopTrashSettings>(new DesktopTrashSettings(std::move(reader)));
}

std::optional<std::int64_t> DesktopTrashSettings::retentionDays() const {
    // A missing or non-boolean switch counts as off, so no retention is reported.
    if (!reader_->boolean(removeOldTrashFilesKey).value_or(false)) return std::nullopt;
    const std::optional<std::uint32_t> age = reader_->unsignedNumber(oldFilesAgeKey);
    // Example: switch on and age 7 gives 7; switch on with no usable age key gives 30.
    return age ? static_cast<std::int64_t>(*age) : defaultOldFilesAge;
}

Connection DesktopTrashSettings::watch(std::function<void()> changed) {
    auto shared = std::make_shared<std::function<void()>>(std::move(changed));
    // Both key watches share one callback, and the returned connection ends both together.
    auto removal = std::make_shared<Connection>(reader_->watch(removeOldTrashFilesKey, [shared] { (*shared)(); }));
    auto age = std::make_shared<Connection>(reader_->watch(oldFilesAgeKey, [shared] { (*shared)(); }));
    return Connection([removal, age] {
        removal->reset();
        age->reset();
    });
}

} // namespace grubin
