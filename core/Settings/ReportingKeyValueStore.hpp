#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Foundation/Signal.hpp"
#include "Settings/KeyValueStoring.hpp"
#include "Settings/WriteBehindKeyValueStore.hpp"

namespace grubin {

/// Why the records are not being saved, for the user.
struct SaveFailure {
    /// The folder the records are kept in.
    std::string folder;
    /// The system's own words for what went wrong ("Read-only file system").
    std::string reason;

    friend bool operator==(const SaveFailure&, const SaveFailure&) = default;
};

/// The storage the program's records go through, telling the user what goes wrong beneath it:
/// each kind of failure once as a line (and each value set aside), and, published, whether saving
/// fails now and why, until a save under every key that failed goes through again. A key whose
/// stored value cannot be read fails from that read on, since the storage refuses to save over it.
/// What a failed save was to store is kept until a save under its key goes through, so that the
/// end of the program can store it still. Over storage that makes its changes later, each is told
/// as its outcome comes; a change asked since supersedes what an earlier one failed to store.
/// Main thread only.
class ReportingKeyValueStore final : public KeyValueStoring {
public:
    using Tell = std::function<void(const std::string& line)>;

    /// `folder` is where `storage` keeps the records, as the user should be told it.
    ReportingKeyValueStore(std::shared_ptr<KeyValueStoring> storage, std::string folder, Tell tell);
    /// Over storage that saves on a writer of its own; its outcomes are told as they come.
    ReportingKeyValueStore(std::shared_ptr<WriteBehindKeyValueStore> storage, std::string folder, Tell tell);

    StoredValue read(const std::string& key) const override;
    StorageResult set(std::optional<std::string> value, const std::string& key) override;
    StorageResult setAsideCorrupt(const std::string& key) override;

    const Observable<std::optional<SaveFailure>>& saveFailure() const { return saveFailure_; }

    /// Stores again, under each key, what the last save failed to store there (the storage may
    /// take it now); a failure is told and published as before.
    void retryFailedSaves();

    /// Waits until the storage has made every change asked of it so far, however long that takes,
    /// and tells how they went; at once over storage that saves as it is asked.
    void finishSaves();

    /// The last saving before the program ends: retries the failed saves and finishes every save,
    /// then does both once more for the saves that failed meanwhile; what still fails is told as
    /// ever. However long the disk takes; the end's deadline bounds the wait.
    void finishSavesAtTheEnd();

private:
    void noteOutcome(const StorageOutcome& outcome);
    void noteFailure(const std::string& key, const std::string& text, int error) const;
    void noteSaved(const std::string& key) const;
    void tellOnce(const std::string& text) const;

    std::shared_ptr<KeyValueStoring> storage_;
    /// The storage again when it saves later; none otherwise.
    std::shared_ptr<WriteBehindKeyValueStore> writeBehind_;
    Connection outcomes_;
    std::string folder_;
    Tell tell_;
    // Reads note failures too, so the bookkeeping changes behind `read`'s const.
    mutable std::map<std::string, SaveFailure> failingKeys_;
    mutable std::set<std::string> told_;
    mutable Observable<std::optional<SaveFailure>> saveFailure_;
    /// What the last save asked under each key was to store (none: a removal), made or not.
    std::map<std::string, std::optional<std::string>> asked_;
    /// The keys whose last save failed and was not followed by one that went through.
    std::set<std::string> unsaved_;
};

} // namespace grubin
