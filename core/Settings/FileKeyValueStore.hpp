#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Settings/FileSystemCalls.hpp"
#include "Settings/KeyValueStoring.hpp"

namespace grubin {

/// The key-value store on disk: one file per key, named after the key with ".json" appended
/// ("Grubin.Settings.json"), in one private folder.
///
/// Every save replaces the file atomically: the bytes go to a temporary file of that save's own
/// (created anew, so nothing planted under its name is written through or waited on), which is
/// synced and renamed over the old file, and then the folder is synced; so a process killed while
/// saving leaves either the old or the new file, and two processes saving one key never mix their
/// bytes. Temporary files that a killed save left are removed by the next save. Files are created
/// with mode 0600 and the folder with 0700.
///
/// Keys are file names: a key that is empty, "." or "..", or holds a '/' or a zero byte, is
/// refused. A file larger than `readLimit` is never read and counts as undecodable. A file that
/// exists but cannot be read is never saved over by this store: saves under its key are refused
/// until a read succeeds.
class FileKeyValueStore final : public KeyValueStoring {
public:
    /// Far above any real record, so that a stray huge file costs no time and memory.
    static constexpr std::size_t readLimit = 4 * 1024 * 1024;
    /// How many names ("<key>.json.corrupt", then "...corrupt-2" and on) setting aside tries.
    static constexpr int setAsideNames = 100;

    explicit FileKeyValueStore(std::filesystem::path folder,
                               std::shared_ptr<FileSystemCalls> calls = std::make_shared<FileSystemCalls>());

    /// $XDG_CONFIG_HOME/grubin when that variable holds an absolute path, else
    /// ~/.config/grubin; nullopt when no home folder can be found.
    static std::optional<std::filesystem::path> defaultFolder();
    /// The same rule over given values of XDG_CONFIG_HOME and HOME (null when unset).
    static std::optional<std::filesystem::path> defaultFolder(const char* xdgConfigHome, const char* home);

    static bool isUsableKey(std::string_view key);

    StoredValue read(const std::string& key) const override;
    StorageResult set(std::optional<std::string> value, const std::string& key) override;
    /// Renames the key's file to the first free name of "<key>.json.corrupt", "<key>.json.corrupt-2",
    /// ... (up to `setAsideNames`), never replacing anything.
    StorageResult setAsideCorrupt(const std::string& key) override;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path fileFor(const std::string& key, std::string_view suffix = {}) const;
    StorageResult write(const std::string& bytes, const std::string& key);
    StorageResult remove(const std::string& key);
    void noteRead(const std::string& key, const StoredValue& value) const;

    std::filesystem::path folder_;
    std::shared_ptr<FileSystemCalls> calls_;
    /// Serialises this store's changes; other processes are kept apart by the file names.
    mutable std::mutex mutex_;
    /// The keys whose file could not be read, with the refusal their saves get.
    mutable std::map<std::string, StorageResult> unreadableKeys_;
};

} // namespace grubin
