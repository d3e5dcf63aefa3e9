#pragma once

#include <memory>

#include "Platform/System/FocusFilter.hpp"
#include "Platform/System/GSettingsReader.hpp"

namespace grubin {

/// GNOME's do-not-disturb: on while notification banners are off ("show-banners" false in
/// "org.gnome.desktop.notifications"), watched through GSettings on the main thread.
class GnomeDoNotDisturb final : public DoNotDisturbSource {
public:
    static constexpr const char* schemaID = "org.gnome.desktop.notifications";
    static constexpr const char* showBannersKey = "show-banners";

    /// None where GNOME's schema, or its key, is missing: the desktop has no such switch.
    static std::unique_ptr<GnomeDoNotDisturb> open(GSettingsSource source = {});

    bool isOn() const override;
    [[nodiscard]] Connection watch(std::function<void()> changed) override;

private:
    explicit GnomeDoNotDisturb(std::unique_ptr<GSettingsReader> reader) : reader_(std::move(reader)) {}

    std::unique_ptr<GSettingsReader> reader_;
};

} // namespace grubin
