#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Trash/FolderTraversal.hpp"

namespace grubin {

/// What a folder holds at every depth: its non-folder entries and the allocated bytes of its
/// regular files (the folders' own blocks left out).
struct FolderContents {
    std::int64_t bytes = 0;
    std::int64_t files = 0;

    friend bool operator==(const FolderContents&, const FolderContents&) = default;
};

/// One folder met in a walk: its stamp when it was entered and what it holds itself, its
/// subfolders left out.
struct DirectoryRecord {
    DirectoryStamp stamp;
    FolderContents own;
};

struct FolderWalk {
    enum class Outcome {
        complete,
        /// The cancel test answered true.
        cancelled,
        /// Part of the tree could not be gone through (no descriptor to spare, a listing that
        /// failed, a folder moved away meanwhile).
        unfinished,
    };

    /// What was counted; the whole folder only when the walk is complete.
    FolderContents contents;
    Outcome outcome = Outcome::complete;
    /// No folder of the tree changed while it was gone through.
    bool isSettled = true;
    /// The walked folder as it was entered.
    DirectoryStamp stamp;
    /// Every folder of the tree, ordered by device and inode.
    std::vector<DirectoryRecord> directories;

    /// Whether the figures may stand for the folder until it changes.
    bool canBeKept() const { return outcome == Outcome::complete && isSettled; }
};

/// How often, in walked entries, a walk asks whether to stop.
inline constexpr std::int64_t folderWalkCancelInterval = 512;

/// Measures folder trees at any depth, relative to descriptors, without following symbolic links
/// (a link counts as a file of no bytes) and going on past entries it may not read. Keeps its
/// buffers from one walk to the next; one walker serves one thread at a time.
class FolderWalker {
public:
    /// Walks the folder `name` of `parentFd`; nullopt when the folder itself is closed to this user
    /// or gone (an unfinished walk when it cannot be opened for another reason).
    /// A folder that `earlier` (the directories of an earlier walk) holds with the same stamp is
    /// only gone through for its subfolders: its own figures are taken from then.
    std::optional<FolderWalk> walk(int parentFd, const char* name, const std::function<bool()>& shouldCancel,
                                   const std::vector<DirectoryRecord>* earlier = nullptr);

private:
    friend class WalkCounting;

    FolderTraversal traversal_;
    /// What each folder entered and not yet left holds itself, and whether that came from before.
    struct OpenFolder {
        FolderContents own;
        bool isKnown = false;
    };
    std::vector<OpenFolder> openFolders_;
    /// The folders met so far; copied out at the end, so a walk allocates its list once.
    std::vector<DirectoryRecord> directories_;
};

} // namespace grubin
