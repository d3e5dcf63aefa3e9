#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Settings/KeyValueStoring.hpp"

namespace grubin {

/// The key-value store on disk: one file per key, named after the key with ".json" appended
/// ("Grubin.Settings.json"), in one private folder.
///
/// Every write replaces the file atomically (a temporary file in the same folder, written in
/// full and synced, then renamed over the old one, and the folder synced), so a process killed
/// while saving leaves either the old or the new file. Files are created with mode 0600 and the
/// folder with 0700. Keys are file names: a key that is empty, "." or "..", or holds a '/' or a
/// zero byte, is refused (reads give nullopt, writes do nothing). Failures to write are ignored.
class FileKeyValueStore final : public KeyValueStoring {
public:
    explicit FileKeyValueStore(std::filesystem::path folder);

    /// $XDG_CONFIG_HOME/grubin when that variable holds an absolute path, else
    /// ~/.config/grubin; nullopt when no home folder can be found.
    static std::optional<std::filesystem::path> defaultFolder();
    /// The same rule over given values of XDG_CONFIG_HOME and HOME (null when unset).
    static std::optional<std::filesystem::path> defaultFolder(const char* xdgConfigHome, const char* home);

    static bool isUsableKey(std::string_view key);

    std::optional<std::string> data(const std::string& key) const override;
    void set(std::optional<std::string> value, const std::string& key) override;
    /// Renames the key's file with ".corrupt" appended, replacing an older corrupt copy.
    bool setAsideCorrupt(const std::string& key) override;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path fileFor(const std::string& key, std::string_view suffix = {}) const;
    bool write(const std::string& bytes, const std::string& key) const;

    std::filesystem::path folder_;
    /// Writes of one key share a temporary file name.
    std::mutex writing_;
};

} // namespace grubin
