/*
 * Maps GNOME's banner switch to do-not-disturb through a GSettingsReader, built only when the key
 * exists as a boolean.
 */
#include "Platform/System/GnomeDoNotDisturb.hpp"

#include <utility>

namespace grubin {

std::unique_ptr<GnomeDoNotDisturb> GnomeDoNotDisturb::open(GSettingsSource source) {
    auto reader = GSettingsReader::open(schemaID, source);
    if (!reader || !reader->boolean(showBannersKey)) return nullptr;
    return std::unique_ptr<GnomeDoNotDisturb>(new GnomeDoNotDisturb(std::move(reader)));
}

// Banners off means on; an unreadable key counts as banners shown, so off.
bool GnomeDoNotDisturb::isOn() const { return !reader_->boolean(showBannersKey).value_or(true); }

Connection GnomeDoNotDisturb::watch(std::function<void()> changed) {
    return reader_->watch(showBannersKey, std::move(changed));
}

} // namespace grubin
