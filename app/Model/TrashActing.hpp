#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Date.hpp"
#include "Models/TrashSnapshot.hpp"
#include "Trash/RemovalProgress.hpp"
#include "Trash/TrashMonitoring.hpp"

namespace grubin {

/// What the application model asks of the Trash actions service: empty the Trash, count or
/// remove the items older than a date, show the Trash or an item in the file manager. Requests
/// are made on the main thread; the work runs off it and every outcome comes back through the
/// main loop.
class TrashActing {
public:
    /// A volume whose Trash an emptying left as it was, and why; its notice names it.
    struct LeftVolume {
        enum class Reason {
            /// It showed no sign of life for the silence limit.
            didNotAnswer,
            /// Its Trash was still being measured for the first time when the question was asked.
            stillMeasured,
            /// The volume the question counted is gone, or another is mounted in its place.
            replaced,
            /// Its Trash could not be read (its server gone, an I/O error, no permission).
            unreadable,
        };

        /// The name the user knows it by.
        std::string name;
        /// Its mount point, which keys its work: two volumes may bear one name.
        std::string mountPoint;
        Reason reason = Reason::didNotAnswer;
        /// For `unreadable`: the system's reason.
        std::string detail{};

        static bool isIn(const std::vector<LeftVolume>& volumes, const std::string& mountPoint) {
            return std::any_of(volumes.begin(), volumes.end(),
                               [&](const LeftVolume& volume) { return volume.mountPoint == mountPoint; });
        }
        /// Adds `volume` unless it is there: the first reason stands.
        static void addTo(std::vector<LeftVolume>& volumes, LeftVolume volume) {
            if (!isIn(volumes, volume.mountPoint)) volumes.push_back(std::move(volume));
        }

        friend bool operator==(const LeftVolume&, const LeftVolume&) = default;
    };

    struct Outcome {
        enum class Kind { failed, emptied, cancelled };

        Kind kind = Kind::emptied;
        /// For `failed`: the text for the user, one line per thing that stayed.
        std::string failureText;
        /// For `failed`: the volumes whose Trash was left as it was, for a later emptying.
        std::vector<LeftVolume> leftVolumes;

        static Outcome failed(std::string text, std::vector<LeftVolume> leftVolumes = {}) {
            return {Kind::failed, std::move(text), std::move(leftVolumes)};
        }
        static Outcome emptied() { return {Kind::emptied, {}, {}}; }
        static Outcome cancelled() { return {Kind::cancelled, {}, {}}; }

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };
    using Completion = std::function<void(const Outcome&)>;

    /// What a count of older items found.
    struct ItemCount {
        std::int64_t items = 0;
        /// The volumes left out of the count, and why: those that did not answer, and those whose
        /// Trash could not be read.
        std::vector<LeftVolume> leftVolumes;
        /// The volumes' folders in which it counted items, each naming the very folder counted.
        std::vector<TrashLocation> volumeFolders;

        friend bool operator==(const ItemCount&, const ItemCount&) = default;
    };
    using CountCompletion = std::function<void(const ItemCount&)>;

    /// What a question before an emptying told the user, which the emptying keeps to: nothing goes
    /// that it did not tell of.
    struct Told {
        /// The other volumes' Trash folders on which it counted items, each naming the mount it
        /// was on and, where measured, the folder; no other volume is touched, nor one that is no
        /// longer that mount or folder.
        std::vector<TrashLocation> volumeFolders;
        /// The volumes it could not count: left as they are and named in the outcome.
        std::vector<LeftVolume> leftVolumes;

        friend bool operator==(const Told&, const Told&) = default;
    };

    virtual ~TrashActing() = default;

    /// Empties every Trash folder, or, after a question, those it `told` of; the empty-Trash sound
    /// plays first when `playSound` is on and everything went. A volume that does not answer, is
    /// no longer the one the question counted, or cannot be read, is left as it is and named in
    /// the outcome; without a question, a volume whose Trash cannot be read is named only when it
    /// is one of `volumesWithTrash` (mount points of volumes a Trash was found on). What goes is told to `progress` (when given) as it goes, and the removal ends
    /// early once `progress` is stopped; the remover begins and ends on it, so that who stopped it
    /// can wait until it has.
    virtual void emptyTrash(bool playSound, std::optional<Told> told, std::vector<std::string> volumesWithTrash,
                            Completion completion, std::shared_ptr<RemovalProgress> progress) = 0;
    /// Removes the items put into `locations` before `cutoff`, leaving the `leftVolumes` as they
    /// are and naming them in the outcome, as any volume that does not answer, is no longer on its
    /// location's mount or cannot be read; the sound plays when `playSound` is on and something
    /// went.
    /// `progress` as for `emptyTrash`.
    virtual void emptyItems(std::vector<TrashLocation> locations, std::vector<LeftVolume> leftVolumes,
                            Date cutoff, bool playSound, Completion completion,
                            std::shared_ptr<RemovalProgress> progress) = 0;
    /// Counts the items put into `locations` before `cutoff`, leaving out and naming a volume that
    /// does not answer or whose Trash cannot be read; the count arrives through the main loop.
    virtual void countItems(std::vector<TrashLocation> locations, Date cutoff, CountCompletion completion) = 0;
    /// Shows a Trash folder in the file manager; returns at once.
    virtual void openTrash(const std::filesystem::path& folder) = 0;
    /// Shows the folder holding an item, the item selected; returns at once.
    virtual void reveal(const std::filesystem::path& item) = 0;
};

} // namespace grubin
