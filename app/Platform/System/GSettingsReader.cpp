/*
 * Wraps one GSettings schema and its settings object, checking each key and type against the
 * schema before a GLib read, and forwards key changes to callbacks through signal handlers. `open`
 * resolves the schema and builds the settings; `boolean` and `unsignedNumber` go through `hasKey`;
 * `watch` connects a handler whose connection keeps its own reference to the settings object.
 */
#include "Platform/System/GSettingsReader.hpp"

#include <gio/gio.h>

#include <utility>

namespace grubin {

struct GSettingsReader::Settings {
    GSettingsSchema* schema = nullptr;
    GSettings* settings = nullptr;

    ~Settings() {
        // The settings object is released before the schema it was made from; after a
        // half-finished `open` only what was acquired is released.
        if (settings != nullptr) g_object_unref(settings);
        if (schema != nullptr) g_settings_schema_unref(schema);
    }
};

namespace {

struct Watcher {
    std::function<void()> changed;
};

void forwardChange(GSettings*, gchar*, gpointer data) { static_cast<Watcher*>(data)->changed(); }

// GLib runs this when the handler is disconnected or the settings object is finalized, so each
// Watcher is freed once.
void dropWatcher(gpointer data, GClosure*) { delete static_cast<Watcher*>(data); }

} // namespace

GSettingsReader::GSettingsReader(std::unique_ptr<Settings> settings) : settings_(std::move(settings)) {}

GSettingsReader::~GSettingsReader() = default;

std::unique_ptr<GSettingsReader> GSettingsReader::open(const std::string& schemaID, GSettingsSource source) {
    GSettingsSchemaSource* schemas = source.schemas != nullptr ? source.schemas : g_settings_schema_source_get_default();
    if (schemas == nullptr) return nullptr;
    auto settings = std::make_unique<Settings>();
    // TRUE also searches the source's parent sources.
    settings->schema = g_settings_schema_source_lookup(schemas, schemaID.c_str(), TRUE);
    if (settings->schema == nullptr) return nullptr;
    // A schema with a fixed path is the only kind opened here; a relocatable one would abort.
    if (g_settings_schema_get_path(settings->schema) == nullptr) return nullptr;
    settings->settings = g_settings_new_full(settings->schema, source.backend, nullptr);
    if (settings->settings == nullptr) return nullptr;
    return std::unique_ptr<GSettingsReader>(new GSettingsReader(std::move(settings)));
}

bool GSettingsReader::hasKey(const std::string& key, const char* type) const {
    if (!g_settings_schema_has_key(settings_->schema, key.c_str())) return false;
    GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(settings_->schema, key.c_str());
    // The key's declared type is compared, e.g. "b" for a boolean or "u" for a 32-bit unsigned
    // number.
    const bool matches = g_variant_type_equal(g_settings_schema_key_get_value_type(schemaKey), G_VARIANT_TYPE(type));
    // The schema key is a reference of its own, released whatever the result.
    g_settings_schema_key_unref(schemaKey);
    return matches;
}

std::optional<bool> GSettingsReader::boolean(const std::string& key) const {
    if (!hasKey(key, "b")) return std::nullopt;
    return g_settings_get_boolean(settings_->settings, key.c_str()) != FALSE;
}

std::optional<std::uint32_t> GSettingsReader::unsignedNumber(const std::string& key) const {
    if (!hasKey(key, "u")) return std::nullopt;
    return g_settings_get_uint(settings_->settings, key.c_str());
}

Connection GSettingsReader::watch(const std::string& key, std::function<void()> changed) {
    if (!g_settings_schema_has_key(settings_->schema, key.c_str())) return {};
    const std::string signal = "changed::" + key;
    const gulong handler = g_signal_connect_data(settings_->settings, signal.c_str(), G_CALLBACK(forwardChange),
                                                 new Watcher{std::move(changed)}, dropWatcher, GConnectFlags{});
    // GLib only delivers changes for keys that were read once.
    g_variant_unref(g_settings_get_value(settings_->settings, key.c_str()));
    // The connection holds its own reference, so disconnecting still works after the reader is
    // gone.
    GSettings* settings = G_SETTINGS(g_object_ref(settings_->settings));
    return Connection([settings, handler] {
        g_signal_handler_disconnect(settings, handler);
        g_object_unref(settings);
    });
}

} // namespace grubin
