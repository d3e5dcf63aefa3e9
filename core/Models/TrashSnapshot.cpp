/*
 * Writes a Trash location kind as a one-key JSON object and reads it back, derives an item's
 * display name, dates the shared empty snapshot, computes a snapshot's oldest age and free-space
 * share, and hashes locations and items. TrashLocationKind keeps its case and volume name private,
 * so a read builds its result through the static constructors home, volume and iCloudDrive.
 */
#include "Models/TrashSnapshot.hpp"

#include <array>
#include <cmath>

#include "Foundation/Hash.hpp"

namespace grubin {
namespace {

// The keys fromJson counts; keys outside these three are not counted.
constexpr std::array<const char*, 3> caseNames{"home", "volume", "iCloudDrive"};

} // namespace

Json TrashLocationKind::toJson() const {
    switch (kind_) {
    // The shapes are {"home":{}}, {"volume":{"name":...}} and {"iCloudDrive":{}}.
    case Case::home: return Json{{"home", Json::object()}};
    case Case::volume: return Json{{"volume", Json{{"name", volumeName_}}}};
    case Case::iCloudDrive: return Json{{"iCloudDrive", Json::object()}};
    }
    return Json::object();
}

std::optional<TrashLocationKind> TrashLocationKind::fromJson(const Json& json, std::string* error) {
    auto fail = [error](const char* message) -> std::optional<TrashLocationKind> {
        if (error) *error = message;
        return std::nullopt;
    };
    if (!json.is_object()) return fail("Expected an object.");
    int found = 0;
    for (const char* name : caseNames) found += json.contains(name) ? 1 : 0;
    // Example: {"home":{},"volume":{...}} counts 2 and fails, while {"home":{},"extra":1} counts 1
    // and reads as home.
    if (found != 1) return fail("Invalid number of keys found, expected one.");

    if (json.contains("home")) return home();
    if (json.contains("iCloudDrive")) return iCloudDrive();
    // Only "volume" can be the key here, as exactly one of the three was found.
    const auto name = readStringMember(json["volume"], "name");
    if (!name) return fail("The volume's \"name\" is missing or not a string.");
    return volume(*name);
}

std::string TrashItem::name() const {
    // Example: "/a/b/" has an empty filename, so its parent "/a/b" is used and the name is "b";
    // "/a/b" gives "b" directly.
    const auto withoutTrailingSlash = path.has_filename() ? path : path.parent_path();
    return withoutTrailingSlash.filename().string();
}

const TrashSnapshot& TrashSnapshot::empty() {
    // A function-local static built on the first call; later calls return the same object with the
    // same scannedAt.
    static const TrashSnapshot snapshot = [] {
        TrashSnapshot nothing;
        nothing.scannedAt = Date::systemNow();
        return nothing;
    }();
    return snapshot;
}

std::optional<TimeInterval> TrashSnapshot::oldestItemAge(Date now) const {
    if (!oldestItemDate) return std::nullopt;
    const TimeInterval interval = now - *oldestItemDate;
    // A future date, or an interval that is not a number, counts as no age at all.
    return interval >= 0 ? interval : 0.0;
}

std::optional<double> TrashSnapshot::freeSpacePercent() const {
    // A total of zero or less would divide by zero or give a negative share, so it gives nullopt.
    if (!startupVolumeAvailableBytes || !startupVolumeTotalBytes || *startupVolumeTotalBytes <= 0) return std::nullopt;
    const double percent = static_cast<double>(*startupVolumeAvailableBytes) /
                           static_cast<double>(*startupVolumeTotalBytes) * 100.0;
    // Example: 50 GB free of 500 GB gives 10.0; a free figure above the total is clamped to 100.
    if (percent < 0) return 0.0;
    if (percent > 100) return 100.0;
    return percent;
}

} // namespace grubin

size_t std::hash<grubin::TrashLocationKind>::operator()(const grubin::TrashLocationKind& kind) const noexcept {
    // Home and iCloud Drive both have an empty volume name, so the case tag tells them apart.
    const size_t tag = static_cast<size_t>(kind.kind());
    return grubin::combineHash(tag, std::hash<std::string>{}(kind.volumeName()));
}

size_t std::hash<grubin::TrashLocation>::operator()(const grubin::TrashLocation& location) const noexcept {
    // Mount and folder identities do not enter the hash; equal locations still hash equal, as
    // equality compares kind and path too.
    return grubin::combineHash(std::hash<grubin::TrashLocationKind>{}(location.kind),
                               std::filesystem::hash_value(location.path));
}

size_t std::hash<grubin::TrashItem>::operator()(const grubin::TrashItem& item) const noexcept {
    size_t seed = std::filesystem::hash_value(item.path);
    seed = grubin::combineHash(seed, std::hash<std::int64_t>{}(item.bytes));
    // A missing date contributes a fixed constant; with the folder flag added last, all four
    // compared members enter the hash.
    seed = grubin::combineHash(seed, item.addedAt ? std::hash<grubin::Date>{}(*item.addedAt) : 0x5a5a);
    return grubin::combineHash(seed, item.isFolder ? 1 : 0);
}
