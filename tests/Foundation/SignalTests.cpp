/*
 * Covers Signal delivering in connection order, disconnection when a Connection is reset or goes
 * out of scope, a Connection that outlives its Signal, and Observable's replay and change-only
 * notification.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Signal.hpp"

namespace grubin {
namespace {

TEST(Signal, DeliversInOrderAndStopsAfterDisconnect) {
    Signal<int> signal;
    std::vector<std::string> seen;
    auto first = signal.connect([&](int v) { seen.push_back("a" + std::to_string(v)); });
    {
        auto second = signal.connect([&](int v) { seen.push_back("b" + std::to_string(v)); });
        // second was connected after first, so b1 follows a1; leaving the block ends second.
        signal.emit(1);
    }
    signal.emit(2);
    first.reset();
    signal.emit(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "a2"}));
}

TEST(Signal, ConnectionMayOutliveSignal) {
    Connection connection;
    {
        Signal<> signal;
        connection = signal.connect([] {});
    }
    connection.reset();
}

TEST(Observable, ReplaysCurrentValueAndNotifiesOnlyOnChange) {
    Observable<int> value(1);
    std::vector<int> seen;
    int willChangeCount = 0;
    auto onWill = value.willChange.connect([&] { willChangeCount += 1; });
    auto onValue = value.subscribe([&](int v) { seen.push_back(v); });
    // set returns whether the value changed; setting an equal value notifies no one and does not
    // fire willChange.
    EXPECT_FALSE(value.set(1));
    EXPECT_TRUE(value.set(2));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(willChangeCount, 1);
}

} // namespace
} // namespace grubin
