/*
 * Tests stream combinators built over Signal and Observable: replay of an Observable's current
 * value, dropFirst, removeDuplicates, map, merge and combineLatest. It also tests debounce and
 * throttle, which schedule on a ManualMainLoop, so time moves only when the test advances it. The
 * connection returned by each sink detaches every upstream subscription when reset and cancels
 * pending timers.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Foundation/SignalStream.hpp"

namespace grubin {
namespace {

TEST(SignalStream, ObservableReplaysThenDropFirstAndRemoveDuplicatesFilter) {
    Observable<int> value(1);
    std::vector<int> all;
    std::vector<int> later;
    // This sink sees the replayed 1 and then 2; the second 2, from assign, is removed as a
    // duplicate.
    auto allConnection = stream(value).removeDuplicates().sink([&](int v) { all.push_back(v); });
    auto laterConnection = stream(value).dropFirst().sink([&](int v) { later.push_back(v); });
    value.set(2);
    // assign notifies even when the value is unchanged, which is why later receives 2 twice.
    value.assign(2);
    value.set(3);
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3}));
    // dropFirst drops only the replayed 1.
    EXPECT_EQ(later, (std::vector<int>{2, 2, 3}));
}

TEST(SignalStream, EverySubscriptionKeepsItsOwnState) {
    Observable<int> value(1);
    const auto changes = stream(value).dropFirst();
    std::vector<int> first;
    std::vector<int> second;
    auto a = changes.sink([&](int v) { first.push_back(v); });
    value.set(2);
    // b's dropFirst drops its own first value, the replayed 2, so b starts at 3.
    auto b = changes.sink([&](int v) { second.push_back(v); });
    value.set(3);
    EXPECT_EQ(first, (std::vector<int>{2, 3}));
    EXPECT_EQ(second, (std::vector<int>{3}));
}

TEST(SignalStream, MapAndMergeDeliverEveryNoticeUntilDisconnected) {
    Signal<> first;
    Signal<int> second;
    std::vector<std::string> seen;
    auto connection = merge<std::string>({stream(first).map([](Notice) { return std::string("first"); }),
                                          stream(second).map([](int v) { return std::to_string(v); })})
                          .sink([&](const std::string& text) { seen.push_back(text); });
    first.emit();
    second.emit(7);
    connection.reset();
    first.emit();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "7"}));
    // Resetting the merged connection detached from both sources.
    EXPECT_EQ(first.subscriberCount(), 0u);
    EXPECT_EQ(second.subscriberCount(), 0u);
}

TEST(SignalStream, CombineLatestWaitsForEverySourceThenJoinsEachChange) {
    Observable<int> number(1);
    Signal<std::string> text;
    Observable<bool> flag(false);
    std::vector<std::tuple<int, std::string, bool>> seen;
    auto connection = combineLatest(stream(number), stream(text), stream(flag))
                          .sink([&](const std::tuple<int, std::string, bool>& joined) { seen.push_back(joined); });
    EXPECT_TRUE(seen.empty());
    number.set(2);
    // The Signal text has no current value, so nothing is joined until it emits.
    EXPECT_TRUE(seen.empty());
    text.emit("a");
    flag.set(true);
    number.set(3);
    // The first tuple waits for "a" and uses the number 2 stored earlier; after that, each change
    // of any source yields one tuple.
    const std::vector<std::tuple<int, std::string, bool>> expected{{2, "a", false}, {2, "a", true}, {3, "a", true}};
    EXPECT_EQ(seen, expected);
    connection.reset();
    number.set(4);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(SignalStream, CombineLatestOfReplayingSourcesJoinsOnceAtSubscription) {
    Observable<int> a(1);
    Observable<int> b(2);
    int deliveries = 0;
    auto connection = combineLatest(stream(a), stream(b)).sink([&](const std::tuple<int, int>&) { deliveries += 1; });
    // Two replaying sources give one tuple at subscription, not one per replay, because the first
    // replay finds b not yet seen.
    EXPECT_EQ(deliveries, 1);
}

TEST(SignalStream, DebounceDeliversTheLastValueOfABurstOnce) {
    ManualMainLoop loop;
    Signal<int> signal;
    std::vector<std::pair<double, int>> seen;
    auto connection =
        stream(signal).debounce(loop, 1.0).sink([&](int v) { seen.emplace_back(loop.now(), v); });
    // With a 1.0 delay: 1 at t=0 is replaced by 2 at 0.5, which is then due at 1.5, so nothing has
    // gone out by 1.25. The value 3, sent at 1.75, goes out at 2.75. loop.now() inside the sink
    // reads each due time.
    signal.emit(1);
    loop.advance(0.5);
    signal.emit(2);
    loop.advance(0.75);
    EXPECT_TRUE(seen.empty());
    loop.advance(0.5);
    signal.emit(3);
    loop.advance(5);
    EXPECT_EQ(seen, (std::vector<std::pair<double, int>>{{1.5, 2}, {2.75, 3}}));
}

TEST(SignalStream, DisconnectingADebounceCancelsItsPendingValue) {
    ManualMainLoop loop;
    Signal<int> signal;
    int deliveries = 0;
    auto connection = stream(signal).debounce(loop, 1.0).sink([&](int) { deliveries += 1; });
    signal.emit(1);
    connection.reset();
    loop.advance(5);
    EXPECT_EQ(deliveries, 0);
    // The pending timer was removed from the loop, not left to fire.
    EXPECT_EQ(loop.pendingCount(), 0u);
}

// The first value of a quiet stretch goes out on the next turn (its sender announced a change
// still to come); after that at most one per interval, the latest, none lost.
TEST(SignalStream, ThrottleDeliversTheLatestValueOncePerInterval) {
    ManualMainLoop loop;
    Signal<int> signal;
    std::vector<std::pair<double, int>> seen;
    auto connection = stream(signal).throttle(loop, 0.5).sink([&](int v) { seen.emplace_back(loop.now(), v); });
    // With a 0.5 interval: 1 waits for the loop's next turn and goes out at t=0. The values 2 and
    // 3 at 0.1 and 4 at 0.3 each replace the last, and 4 goes out when the interval ends at 0.5.
    // By 2.3 the stream has been quiet, so 5 goes out on the next turn.
    signal.emit(1);
    EXPECT_TRUE(seen.empty());
    loop.advance(0.1);
    signal.emit(2);
    signal.emit(3);
    loop.advance(0.2);
    signal.emit(4);
    loop.advance(1);
    // A quiet interval ends the throttling; the next value goes out at once again.
    loop.advance(1);
    signal.emit(5);
    loop.runPending();
    EXPECT_EQ(seen, (std::vector<std::pair<double, int>>{{0, 1}, {0.5, 4}, {2.3, 5}}));
    connection.reset();
    signal.emit(6);
    loop.advance(5);
    EXPECT_EQ(seen.size(), 3u);
    // Disconnecting also dropped the held 6 together with its timer.
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(SignalStream, ConnectionsMayOutliveTheirSources) {
    ManualMainLoop loop;
    Connection connection;
    {
        Signal<int> signal;
        Observable<int> value;
        connection = combineLatest(stream(signal).debounce(loop, 1.0), stream(value)).sink([](const auto&) {});
        signal.emit(1);
    }
    // The debounce timer fires after both sources were destroyed; the test passes if nothing fails
    // here.
    loop.advance(2);
    connection.reset();
}

} // namespace
} // namespace grubin
