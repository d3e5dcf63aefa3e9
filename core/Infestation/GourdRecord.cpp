/*
 * Keeps the spirit gourd's books. status sums the live batches and reads the cooldown. readyAt
 * projects when enough batches will have digested to make room, and capture settles the record
 * before it checks the capture and appends a batch. Within this file, settle is the only step that
 * drops batches or caps their counts, so status and readyAt on an unsettled record see whatever it
 * holds.
 */
#include "Infestation/GourdRecord.hpp"

#include <algorithm>

#include "Foundation/SaturatingArithmetic.hpp"

namespace grubin {

GourdStatus GourdRecord::status(Date moment) const {
    GourdStatus status;
    for (const Batch& batch : batches) {
        if (!batch.isLive(moment)) continue;
        // Hand-edited counts may be anything; the sum saturates.
        status.occupied = saturatingAdd(status.occupied, batch.count);
        const Date digestsAt = batch.digestsAt();
        // Tracks the earliest and the latest digestion among the live batches only.
        if (!status.nextDigestion || digestsAt < *status.nextDigestion) status.nextDigestion = digestsAt;
        if (!status.lastDigestion || digestsAt > *status.lastDigestion) status.lastDigestion = digestsAt;
    }
    if (lastUsedAt) {
        const Date cooldownEnd = *lastUsedAt + SpiritGourd::cooldown;
        // A cooldown that has already ended stays unset, which canCapture reads as no cooldown.
        if (cooldownEnd > moment) status.cooldownEnd = cooldownEnd;
    }
    return status;
}

std::optional<Date> GourdRecord::readyAt(std::int64_t count, Date now) const {
    if (count < 1 || count > SpiritGourd::capacity) return std::nullopt;
    const GourdStatus current = status(now);
    std::int64_t room = current.available();
    // Starting from the cooldown end means the projected time is never earlier than that end.
    Date ready = current.cooldownEnd.value_or(now);

    std::vector<Batch> live;
    std::copy_if(batches.begin(), batches.end(), std::back_inserter(live),
                 [now](const Batch& batch) { return batch.isLive(now); });
    // Room frees up in the order the batches digest; the stable sort keeps capture order for ties.
    std::stable_sort(live.begin(), live.end(),
                     [](const Batch& a, const Batch& b) { return a.digestsAt() < b.digestsAt(); });
    for (const Batch& batch : live) {
        // Example: room 1 and count 3, with live batches of 1 and 2 digesting at t1 < t2. After
        // the first batch room is 2 and ready is t1; after the second, room is 4 and ready is t2.
        if (room >= count) break;
        room = saturatingAdd(room, batch.count);
        ready = std::max(ready, batch.digestsAt());
    }
    // A ready time that is not after now means the capture is possible now, so the answer is
    // nullopt.
    if (ready > now) return ready;
    return std::nullopt;
}

bool GourdRecord::capture(std::int64_t count, Date now) {
    settle(now);
    if (!status(now).canCapture(count)) return false;
    batches.push_back({count, now + SpiritGourd::sealTime});
    lastUsedAt = now;
    return true;
}

void GourdRecord::settle(Date now) {
    // A last use stamped in the future is pulled back to now, so the cooldown lasts at most one
    // full cooldown from now.
    if (lastUsedAt && *lastUsedAt > now) lastUsedAt = now;

    const Date latestSeal = now + SpiritGourd::sealTime;
    std::int64_t remaining = SpiritGourd::capacity;
    std::vector<Batch> kept;
    for (const Batch& batch : batches) {
        // Capacity is handed out in capture order, so later batches are trimmed or dropped once
        // earlier ones have used up the room.
        if (batch.count <= 0 || !batch.isLive(now) || remaining == 0) continue;
        const std::int64_t count = std::min(batch.count, remaining);
        remaining -= count;
        // The seal time is capped at the latest that a capture made now could have.
        kept.push_back({count, std::min(batch.sealedAt, latestSeal)});
    }
    batches = std::move(kept);
}

} // namespace grubin
