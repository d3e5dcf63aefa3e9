#pragma once

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Platform/System/GSettingsReader.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin::testing {

/// Compiled schemas in a temporary folder and a settings store in memory, so tests neither read
/// nor change the desktop's own settings.
class TestSettings {
public:
    /// `schemas` is the XML body inside <schemalist>; an empty one gives a folder without schemas.
    explicit TestSettings(const std::string& schemas) {
        std::ofstream(folder_ / "test.gschema.xml") << "<schemalist>" << schemas << "</schemalist>\n";
        const std::string command = "glib-compile-schemas '" + folder_.path().string() + "'";
        isReady_ = std::system(command.c_str()) == 0;
        if (!isReady_) return;
        source_ = g_settings_schema_source_new_from_directory(folder_.path().c_str(), nullptr, TRUE, nullptr);
        backend_ = g_memory_settings_backend_new();
        isReady_ = source_ != nullptr;
    }
    ~TestSettings() {
        if (backend_ != nullptr) g_object_unref(backend_);
        if (source_ != nullptr) g_settings_schema_source_unref(source_);
    }
    TestSettings(const TestSettings&) = delete;
    TestSettings& operator=(const TestSettings&) = delete;

    bool isReady() const { return isReady_; }
    GSettingsSource source() const { return {source_, backend_}; }

    /// Writes a value as the desktop's settings panel would.
    void setBoolean(const char* schemaID, const char* key, bool value) {
        withSettings(schemaID, [&](GSettings* settings) { g_settings_set_boolean(settings, key, value); });
    }
    void setUnsigned(const char* schemaID, const char* key, unsigned value) {
        withSettings(schemaID, [&](GSettings* settings) { g_settings_set_uint(settings, key, value); });
    }

    /// Lets GLib deliver what is queued for the main context.
    static void deliverChanges() {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

private:
    template <typename Write>
    void withSettings(const char* schemaID, Write write) {
        GSettingsSchema* schema = g_settings_schema_source_lookup(source_, schemaID, FALSE);
        if (schema == nullptr) std::abort();
        GSettings* settings = g_settings_new_full(schema, backend_, nullptr);
        write(settings);
        g_settings_sync();
        g_object_unref(settings);
        g_settings_schema_unref(schema);
    }

    TemporaryFolder folder_;
    bool isReady_ = false;
    GSettingsSchemaSource* source_ = nullptr;
    GSettingsBackend* backend_ = nullptr;
};

inline const char* privacySchema = R"(
  <schema id="org.gnome.desktop.privacy" path="/org/gnome/desktop/privacy/">
    <key name="remove-old-trash-files" type="b"><default>false</default></key>
    <key name="old-files-age" type="u"><default>30</default></key>
  </schema>)";

inline const char* notificationsSchema = R"(
  <schema id="org.gnome.desktop.notifications" path="/org/gnome/desktop/notifications/">
    <key name="show-banners" type="b"><default>true</default></key>
  </schema>)";

}  // namespace grubin::testing
