#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Foundation/Hash.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Infestation/GuestTicket.hpp"
#include "Models/InsectSpecies.hpp"
#include "Rendering/Sprites/SpriteSheet.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

/// Owns the sprite sheets the overlay needs and builds them in the background, one at a time in
/// request order, on its own queue ("app.grubin.sprite-sheets"), publishing each on the main
/// thread. Asking for a sheet never waits: without a published sheet the answer is none and the
/// sheet is requested, and the caller skips that pose for the frame.
///
/// Sheets are keyed by species, size class and backing scale rounded to a whole number; a sheet's
/// name ("fruitFly-small") leaves the scale out. A key's body length is the guest's on the desktop
/// unless the store is given another measure (the main window's specimens are larger). `retain` drops the sheets whose names it does
/// not keep and makes the renders still running stale unless their names are kept or they are
/// asked for again afterwards.
///
/// Lives on the main thread: every method is called there. Destroying the store drops the
/// renders not started and waits for the one running.
class SpriteSheetStore {
public:
    struct Key {
        InsectSpecies species = InsectSpecies::fruitFly;
        InsectSize size = InsectSize::medium;
        /// The backing scale rounded half away from zero.
        int scale = 1;

        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept { return hashValues(key.species, key.size, key.scale); }
    };
    /// Renders one sheet; runs on the store's queue.
    using Builder = std::function<std::shared_ptr<SpriteSheet>(const Key& key, double bodyLength)>;
    /// The body length (points) the sheets of a species and size class are drawn at.
    using BodyLength = std::function<double(InsectSpecies species, InsectSize size)>;

    /// `mainLoop` must outlive the store. `build` defaults to rendering a real sheet, `bodyLength`
    /// to `sheetBodyLength`.
    explicit SpriteSheetStore(MainLoop& mainLoop, Builder build = {}, BodyLength bodyLength = {});
    ~SpriteSheetStore();
    SpriteSheetStore(const SpriteSheetStore&) = delete;
    SpriteSheetStore& operator=(const SpriteSheetStore&) = delete;

    /// The published sheet, or none after requesting it.
    std::shared_ptr<SpriteSheet> sheet(InsectSpecies species, InsectSize size, double scale);
    /// Requests the sheet of every ticket's species and size at every scale, each key once.
    void prewarm(const std::vector<GuestTicket>& tickets, std::span<const double> scales);
    /// Keeps only the sheets named by the tickets; advances the generation.
    void retain(const std::vector<GuestTicket>& tickets);
    /// Asks every published sheet to prepare its charred atlas.
    void prepareCharring();

    /// The size class whose sheet body length lies nearest the pose's; ties keep the smaller.
    static InsectSize sizeClass(const InsectPose& pose);
    static Key key(InsectSpecies species, InsectSize size, double scale);
    /// "<species>-<size>".
    static std::string name(InsectSpecies species, InsectSize size);
    /// The body length (points) a sheet of the species and size class is drawn at.
    static double sheetBodyLength(InsectSpecies species, InsectSize size);

    /// Whether a render of the key is under way (for tests and measurements).
    bool isPending(const Key& key) const;

private:
    struct State {
        std::unordered_map<Key, std::shared_ptr<SpriteSheet>, KeyHash> sheets;
        /// Each render under way, with the generation of its latest request.
        std::unordered_map<Key, long long, KeyHash> pending;
        long long generation = 0;
        std::unordered_set<std::string> retained;
    };

    void request(const Key& key);
    static void publish(State& state, const Key& key, std::shared_ptr<SpriteSheet> sheet);

    MainLoop& mainLoop_;
    Builder build_;
    BodyLength bodyLength_;
    std::shared_ptr<State> state_;
    /// Last, so it stops first: no render outlives the store.
    std::unique_ptr<SerialQueue> queue_;
};

} // namespace grubin
