#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Settings/InMemoryKeyValueStore.hpp"
#include "Settings/SettingsStore.hpp"

namespace grubin {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<SettingsStore> makeStore(TimeInterval delay = 0.4) {
        auto store = std::make_unique<SettingsStore>(storage_, loop_, delay);
        published_.clear();
        connection_ = store->subscribe([this](const AppSettings& settings) { published_.push_back(settings); });
        published_.clear();
        return store;
    }
    std::optional<AppSettings> stored() const {
        const auto bytes = storage_->data(SettingsStore::storageKey);
        if (!bytes) return std::nullopt;
        return AppSettings::fromJson(parseJson(*bytes).value());
    }

    std::shared_ptr<InMemoryKeyValueStore> storage_ = std::make_shared<InMemoryKeyValueStore>();
    ManualMainLoop loop_;
    std::vector<AppSettings> published_;
    Connection connection_;
};

TEST_F(SettingsStoreTest, UpdatesThatNormaliseToTheCurrentRecordPublishAndScheduleNothing) {
    auto store = makeStore(0);
    store->update([](AppSettings& s) { s.quiet.hours.end = 2000; });
    ASSERT_EQ(store->settings().quiet.hours.end, 1439);
    ASSERT_EQ(published_.size(), 1u);
    const auto writes = storage_->writeCount();

    store->update([](AppSettings&) {});
    store->update([](AppSettings& s) { s.quiet.hours.end = 5000; });
    EXPECT_EQ(published_.size(), 1u);
    EXPECT_EQ(storage_->writeCount(), writes);
}

TEST_F(SettingsStoreTest, DebouncesABurstIntoOneWrite) {
    auto store = makeStore(0.4);
    store->update([](AppSettings& s) { s.general.playSounds = false; });
    loop_.advance(0.1);
    store->update([](AppSettings& s) { s.quiet.duringCalls = false; });
    loop_.advance(0.39);
    EXPECT_EQ(storage_->writeCount(), 0u);
    loop_.advance(0.02);
    EXPECT_EQ(storage_->writeCount(), 1u);
    ASSERT_TRUE(stored());
    EXPECT_FALSE(stored()->general.playSounds);
    EXPECT_FALSE(stored()->quiet.duringCalls);
    EXPECT_EQ(published_.size(), 2u);
}

TEST_F(SettingsStoreTest, ZeroOrNegativeDelayWritesAtOnce) {
    for (const TimeInterval delay : {0.0, -1.0}) {
        auto store = makeStore(delay);
        const auto writes = storage_->writeCount();
        store->update([](AppSettings& s) { s.general.garbageTruck = !s.general.garbageTruck; });
        EXPECT_EQ(storage_->writeCount(), writes + 1);
        EXPECT_EQ(loop_.pendingCount(), 0u);
    }
}

TEST_F(SettingsStoreTest, FlushWritesOnceAndCancelsThePendingSave) {
    auto store = makeStore();
    store->flush();
    EXPECT_EQ(storage_->writeCount(), 1u);
    store->update([](AppSettings& s) { s.general.playSounds = false; });
    store->flush();
    loop_.advance(1);
    EXPECT_EQ(storage_->writeCount(), 2u);
}

TEST_F(SettingsStoreTest, EmptyStorageStaysEmptyAndDestroyingDropsAPendingSave) {
    {
        auto store = makeStore();
        EXPECT_EQ(store->settings(), AppSettings::defaults());
        store->update([](AppSettings& s) { s.general.playSounds = false; });
    }
    loop_.advance(1);
    EXPECT_EQ(storage_->writeCount(), 0u);
}

TEST_F(SettingsStoreTest, ResetKeepsLanguageConsentAndOnboarding) {
    auto store = makeStore(0);
    store->update([](AppSettings& s) {
        s.general.language = AppLanguage::german;
        s.general.anonymousStatistics = false;
        s.general.hasCompletedOnboarding = true;
    });
    const auto writes = storage_->writeCount();
    store->resetToDefaults();
    EXPECT_EQ(storage_->writeCount(), writes);  // nothing else differed

    store->update([](AppSettings& s) {
        s.general.desktopBinOrigin = Point{5, 6};
        s.quiet.hours.isEnabled = true;
        s.rules.itemCount.threshold = 77;
    });
    store->resetToDefaults();
    AppSettings expected = AppSettings::defaults();
    expected.general.language = AppLanguage::german;
    expected.general.anonymousStatistics = false;
    expected.general.hasCompletedOnboarding = true;
    EXPECT_EQ(store->settings(), expected);
}

TEST_F(SettingsStoreTest, LoadsStoredRecordsAndSetsUnreadableBytesAside) {
    storage_->set(std::string("{}"), SettingsStore::storageKey);
    EXPECT_EQ(makeStore()->settings(), AppSettings::defaults());

    storage_->set(std::string("{\"general\":{\"playSounds\":false}}"), SettingsStore::storageKey);
    EXPECT_FALSE(makeStore()->settings().general.playSounds);

    storage_->set(std::string("not json"), SettingsStore::storageKey);
    auto store = makeStore(0);
    EXPECT_EQ(store->settings(), AppSettings::defaults());
    EXPECT_EQ(storage_->data(SettingsStore::storageKey), "not json");
    store->update([](AppSettings& s) { s.general.playSounds = false; });
    EXPECT_EQ(storage_->setAside(SettingsStore::storageKey), "not json");
    EXPECT_FALSE(stored()->general.playSounds);
}

} // namespace
} // namespace grubin
