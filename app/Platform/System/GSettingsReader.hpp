#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Signal.hpp"

typedef struct _GSettingsSchemaSource GSettingsSchemaSource;
typedef struct _GSettingsBackend GSettingsBackend;

namespace grubin {

/// Where settings come from: the installed schemas and the desktop's own store by default;
/// tests give a folder of compiled schemas and a store in memory.
struct GSettingsSource {
    /// Borrowed; none means the installed schemas.
    GSettingsSchemaSource* schemas = nullptr;
    /// Borrowed; none means the desktop's store (dconf).
    GSettingsBackend* backend = nullptr;
};

/// Reads one GSettings schema of the desktop, for the few keys the program follows.
///
/// GLib aborts the process when a schema, a key or a type it is asked for does not exist, so
/// every one is checked first: a missing schema gives no reader, and a missing key, or one of
/// another type, gives no value.
class GSettingsReader {
public:
    /// None when the schema is not installed.
    static std::unique_ptr<GSettingsReader> open(const std::string& schemaID, GSettingsSource source = {});
    ~GSettingsReader();
    GSettingsReader(const GSettingsReader&) = delete;
    GSettingsReader& operator=(const GSettingsReader&) = delete;

    std::optional<bool> boolean(const std::string& key) const;
    std::optional<std::uint32_t> unsignedNumber(const std::string& key) const;

    /// Calls `changed` on the thread whose GLib main context was current when the reader was
    /// opened (the main thread: Qt runs GLib's default context), each time the key changes.
    /// Nothing is watched for a key the schema does not have.
    [[nodiscard]] Connection watch(const std::string& key, std::function<void()> changed);

private:
    struct Settings;
    explicit GSettingsReader(std::unique_ptr<Settings> settings);
    bool hasKey(const std::string& key, const char* type) const;

    std::unique_ptr<Settings> settings_;
};

} // namespace grubin
