/*
 * Runs one contract over both the in-memory and the file-backed store through the KeyValueStoring
 * interface. Either store must return any bytes unchanged, treat nullopt as removal, and move
 * unreadable values aside without losing later saves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Settings/FileKeyValueStore.hpp"
#include "Settings/InMemoryKeyValueStore.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

// The contract every storage keeps, run over each implementation.
template <typename Store>
struct KeyValueStoringContract : ::testing::Test {
    std::unique_ptr<KeyValueStoring> store;
    testing::TemporaryFolder folder;

    KeyValueStoringContract() {
        // Only the file store needs a folder, a not-yet-existing subfolder of a fresh temporary
        // folder for each test.
        if constexpr (std::is_same_v<Store, FileKeyValueStore>) {
            store = std::make_unique<FileKeyValueStore>(folder.path() / "grubin");
        } else {
            store = std::make_unique<Store>();
        }
    }
};

using Stores = ::testing::Types<InMemoryKeyValueStore, FileKeyValueStore>;
TYPED_TEST_SUITE(KeyValueStoringContract, Stores);

TYPED_TEST(KeyValueStoringContract, BytesComeBackUnchanged) {
    KeyValueStoring& store = *this->store;
    EXPECT_EQ(store.data("Grubin.Settings"), std::nullopt);
    // Eleven bytes, including a NUL, 0xff, 0xfe and a newline, so the length must never be taken
    // from a C string.
    const std::string awkward("{\"a\":1}\0\xff\xfe\n", 11);
    // The empty string must read back as found, unlike a missing key.
    for (const std::string& value : {std::string("{}"), awkward, std::string(), std::string(300000, 'x')}) {
        EXPECT_TRUE(store.set(value, "Grubin.Settings").succeeded());
        EXPECT_EQ(store.data("Grubin.Settings"), value);
        EXPECT_EQ(store.read("Grubin.Settings").state, StoredValue::State::found);
    }
    store.set(std::string("ledger"), "Grubin.Ledger");
    EXPECT_EQ(store.data("Grubin.Ledger"), "ledger");
    EXPECT_EQ(store.data("Grubin.Settings"), std::string(300000, 'x'));
}

TYPED_TEST(KeyValueStoringContract, NoneRemovesTheKey) {
    KeyValueStoring& store = *this->store;
    store.set(std::string("{}"), "Grubin.Settings");
    store.set(std::nullopt, "Grubin.Settings");
    EXPECT_EQ(store.read("Grubin.Settings").state, StoredValue::State::missing);
    // Removing a key that is already missing still succeeds.
    EXPECT_TRUE(store.set(std::nullopt, "Grubin.Settings").succeeded());
    EXPECT_EQ(store.data("Grubin.Settings"), std::nullopt);
}

TYPED_TEST(KeyValueStoringContract, UnreadableBytesAreSetAsideNotLost) {
    KeyValueStoring& store = *this->store;
    // With nothing stored, nothing can be lost.
    EXPECT_TRUE(store.setAsideCorrupt("Grubin.Settings").succeeded());
    store.set(std::string("{not json"), "Grubin.Settings");
    EXPECT_TRUE(store.setAsideCorrupt("Grubin.Settings").succeeded());
    // After setting aside, the key reads as missing, and a later set works normally.
    EXPECT_EQ(store.data("Grubin.Settings"), std::nullopt);
    store.set(std::string("{}"), "Grubin.Settings");
    EXPECT_EQ(store.data("Grubin.Settings"), "{}");
}

} // namespace
} // namespace grubin
