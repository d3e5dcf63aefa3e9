/*
 * Caches sprite sheets by species, size class and rounded scale. Missing ones are built one at a
 * time on a background serial queue and published back through the main loop. sheet and prewarm
 * request builds. retain drops sheets whose species and size are no longer listed and moves to a
 * new generation. publish keeps a finished sheet only when its request is from the current
 * generation or its name is still retained. Jobs hold the state weakly, so a result that arrives
 * after the store is gone is dropped.
 */
#include "Rendering/Sprites/SpriteSheetStore.hpp"

#include <cmath>
#include <unordered_set>

#include "Foundation/NumericCast.hpp"
#include "Simulation/SpeciesProfile.hpp"

namespace grubin {

namespace {

std::shared_ptr<SpriteSheet> renderSheet(const SpriteSheetStore::Key& key, double bodyLength) {
    return SpriteSheet::make(key.species, bodyLength, key.scale);
}

} // namespace

SpriteSheetStore::SpriteSheetStore(MainLoop& mainLoop, Builder build, BodyLength bodyLength)
    : mainLoop_(mainLoop),
      build_(build ? std::move(build) : Builder(renderSheet)),
      bodyLength_(bodyLength ? std::move(bodyLength) : BodyLength(sheetBodyLength)),
      state_(std::make_shared<State>()),
      queue_(std::make_unique<SerialQueue>("app.grubin.sprite-sheets")) {}

SpriteSheetStore::~SpriteSheetStore() = default;

SpriteSheetStore::Key SpriteSheetStore::key(InsectSpecies species, InsectSize size, double scale) {
    // A scale that is not a number counts as 0, which renders no frames.
    return {species, size, saturatingCast<int>(std::round(scale))};
}

std::string SpriteSheetStore::name(InsectSpecies species, InsectSize size) {
    // The name has no scale, so retaining a species and size keeps its sheets at every scale.
    return std::string(rawValue(species)) + "-" + std::string(rawValue(size));
}

double SpriteSheetStore::sheetBodyLength(InsectSpecies species, InsectSize size) {
    return SpeciesProfile::of(species).bodyLength * scale(size);
}

InsectSize SpriteSheetStore::sizeClass(const InsectPose& pose) {
    const double base = SpeciesProfile::of(pose.species).bodyLength;
    InsectSize nearest = InsectSize::small;
    // Starting from small with a strict comparison, a tie keeps the size found first.
    double nearestDistance = std::abs(scale(nearest) * base - pose.bodyLength);
    for (const InsectSize size : allCases<InsectSize>()) {
        const double distance = std::abs(scale(size) * base - pose.bodyLength);
        if (distance < nearestDistance) {
            nearest = size;
            nearestDistance = distance;
        }
    }
    return nearest;
}

std::shared_ptr<SpriteSheet> SpriteSheetStore::sheet(InsectSpecies species, InsectSize size, double scale) {
    const Key wanted = key(species, size, scale);
    // On a miss the build is requested and null returned; once the sheet is published, a later
    // call finds it.
    if (const auto found = state_->sheets.find(wanted); found != state_->sheets.end()) return found->second;
    request(wanted);
    return nullptr;
}

void SpriteSheetStore::prewarm(const std::vector<GuestTicket>& tickets, std::span<const double> scales) {
    std::unordered_set<Key, KeyHash> keys;
    for (const GuestTicket& ticket : tickets) {
        // The set keeps one request per distinct key, however many tickets share it.
        for (const double scale : scales) keys.insert(key(ticket.species(), ticket.size(), scale));
    }
    for (const Key& wanted : keys) request(wanted);
}

void SpriteSheetStore::retain(const std::vector<GuestTicket>& tickets) {
    std::unordered_set<std::string> names;
    for (const GuestTicket& ticket : tickets) names.insert(name(ticket.species(), ticket.size()));
    std::erase_if(state_->sheets, [&](const auto& entry) {
        return !names.contains(name(entry.first.species, entry.first.size));
    });
    // Builds already pending from before this call are now kept only when their name is still
    // retained.
    state_->generation += 1;
    state_->retained = std::move(names);
}

void SpriteSheetStore::prepareCharring() {
    for (const auto& [key, sheet] : state_->sheets) sheet->prepareCharredAtlas();
}

bool SpriteSheetStore::isPending(const Key& key) const { return state_->pending.contains(key); }

void SpriteSheetStore::request(const Key& key) {
    State& state = *state_;
    if (state.sheets.contains(key)) return;
    if (const auto found = state.pending.find(key); found != state.pending.end()) {
        // A repeated request moves the pending build to the current generation, so a retain in
        // between does not discard it.
        found->second = state.generation;
        return;
    }
    state.pending[key] = state.generation;
    // The length is worked out on the calling thread, before the job is posted.
    const double bodyLength = bodyLength_(key.species, key.size);
    queue_->post([build = build_, key, bodyLength, weakState = std::weak_ptr<State>(state_), &mainLoop = mainLoop_] {
        std::shared_ptr<SpriteSheet> sheet = build(key, bodyLength);
        mainLoop.post([weakState, key, sheet = std::move(sheet)]() mutable {
            // publish runs on the main loop, and only while the store's state still exists.
            if (const auto state = weakState.lock()) publish(*state, key, std::move(sheet));
        });
    });
}

void SpriteSheetStore::publish(State& state, const Key& key, std::shared_ptr<SpriteSheet> sheet) {
    const auto found = state.pending.find(key);
    // A result whose key has no pending entry is ignored.
    if (found == state.pending.end()) return;
    const long long requested = found->second;
    state.pending.erase(found);
    // A failed build clears the pending entry and stores nothing, so a later request starts it
    // again.
    if (!sheet) return;
    // Requested at generation 3, then a retain moves to 4 without this name: the sheet is dropped.
    if (requested == state.generation || state.retained.contains(name(key.species, key.size))) {
        state.sheets[key] = std::move(sheet);
    }
}

} // namespace grubin
