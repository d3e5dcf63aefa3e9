#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Foundation/Date.hpp"
#include "Infestation/GourdStatus.hpp"

namespace grubin {

/// The spirit gourd's persisted state: the batches of captured guests it still digests and the
/// time of its last capture. Stored inside the infestation record.
struct GourdRecord {
    struct Batch {
        /// How many guests were captured together.
        std::int64_t count = 0;
        /// The capture's time plus the seal time.
        Date sealedAt;

        Date digestsAt() const { return sealedAt + SpiritGourd::digestion; }
        /// A batch counts while its digestion lies strictly after `moment`.
        bool isLive(Date moment) const { return digestsAt() > moment; }

        friend bool operator==(const Batch&, const Batch&) = default;
    };

    /// In capture order.
    std::vector<Batch> batches;
    /// Never cleared, so it outlives the last batch.
    std::optional<Date> lastUsedAt;

    /// What the record holds at `moment`; reads only, so an unsettled record may report more than
    /// the capacity.
    GourdStatus status(Date moment) const;

    /// When a capture of `count` guests will be allowed, judged by what the record holds now;
    /// nullopt when it is allowed now and for a count outside 1 to the capacity.
    std::optional<Date> readyAt(std::int64_t count, Date now) const;

    /// Settles the record, then appends a batch when the capture is allowed. A refused capture
    /// keeps the settling and nothing else.
    bool capture(std::int64_t count, Date now);

    /// Drops empty, digested and over-capacity batches and pulls dates that lie too far ahead
    /// (after the clock was set back) into range.
    void settle(Date now);

    friend bool operator==(const GourdRecord&, const GourdRecord&) = default;
};

} // namespace grubin
