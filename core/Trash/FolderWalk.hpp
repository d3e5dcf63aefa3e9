#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace grubin {

/// What a folder holds at every depth: its non-folder entries and the allocated bytes of its
/// regular files (the folders' own blocks left out).
struct FolderContents {
    std::int64_t bytes = 0;
    std::int64_t files = 0;

    friend bool operator==(const FolderContents&, const FolderContents&) = default;
};

struct FolderWalk {
    FolderContents contents;
    /// The cancel test answered true; `contents` holds what was counted until then.
    bool wasCancelled = false;
};

/// How often, in walked entries, a walk asks whether to stop.
inline constexpr std::int64_t folderWalkCancelInterval = 512;

/// Walks the folder `name` of `parentFd` relative to descriptors, without following symbolic
/// links (a link counts as a file of no bytes) and going on past entries it cannot read.
/// nullopt when the folder itself cannot be opened.
std::optional<FolderWalk> walkFolder(int parentFd, const char* name, const std::function<bool()>& shouldCancel);

} // namespace grubin
