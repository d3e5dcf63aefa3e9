#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "Infestation/HouseLedger.hpp"
#include "Infestation/InfestationController.hpp"
#include "Settings/FileKeyValueStore.hpp"
#include "Support/ChildProcess.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/UtcDate.hpp"

namespace grubin {
namespace {

namespace fs = std::filesystem;

/// One of the records the program keeps beside its settings.
struct KeptRecord {
    const char* name;
    std::string key;
    /// Opens the record over `storage`; answers whether it started fresh. Then changes it, so
    /// that it is saved.
    std::function<bool(const std::shared_ptr<KeyValueStoring>& storage)> openAndChange;
    /// Whether `bytes` read back as a saved record of this kind.
    std::function<bool(const std::string& bytes)> isRecord;
};

std::vector<KeptRecord> keptRecords() {
    const Clock clock = [] { return testing::utc(2026, 5, 10, 12); };
    return {
        {"the ledger", std::string(HouseLedger::recordKey),
         [clock](const std::shared_ptr<KeyValueStoring>& storage) {
             HouseLedger ledger(storage, clock, Calendar::utc());
             const bool isFresh = ledger.allTime().isEmpty();
             ledger.book(LedgerEntry::shooed());
             return isFresh;
         },
         [](const std::string& bytes) { return LedgerRecord::decoded(bytes).has_value(); }},
        {"the infestation record", std::string(InfestationController::recordKey),
         [clock](const std::shared_ptr<KeyValueStoring>& storage) {
             InfestationController controller(AppSettings::defaults(), storage, clock, Calendar::utc());
             const bool isFresh = controller.phase().kind() != InfestationPhase::Case::paused;
             controller.pause(std::nullopt);
             return isFresh;
         },
         [](const std::string& bytes) { return InfestationRecord::decoded(bytes).has_value(); }},
    };
}

std::string keptBytes(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

void writeBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

TEST(StoredRecordsOnDisk, WhatCannotBeReadIsSetAsideBesideTheFileAndTheRecordStartsAfresh) {
    struct Damage {
        const char* what;
        std::function<void(const fs::path& file)> make;
    };
    const Damage damages[] = {
        {"cut short", [](const fs::path& file) { writeBytes(file, R"({"allTime":{"emptied":)"); }},
        {"of the wrong type", [](const fs::path& file) { writeBytes(file, R"(["isPausedIndefinitely",true])"); }},
        {"200 MB", [](const fs::path& file) {
             writeBytes(file, "{");
             fs::resize_file(file, 200u * 1000 * 1000);
         }},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }},
    };
    for (const auto& record : keptRecords()) {
        for (const auto& damage : damages) {
            SCOPED_TRACE(std::string(record.name) + ", " + damage.what);
            testing::TemporaryFolder temporary;
            const auto folder = temporary.path() / "grubin";
            fs::create_directories(folder);
            const auto file = folder / (record.key + ".json");
            damage.make(file);
            const auto damagedSize = fs::is_regular_file(file) ? fs::file_size(file) : 0;
            // A copy set aside by an earlier run stays as it is.
            writeBytes(folder / (record.key + ".json.corrupt"), "earlier");

            EXPECT_TRUE(record.openAndChange(std::make_shared<FileKeyValueStore>(folder)));
            EXPECT_EQ(keptBytes(folder / (record.key + ".json.corrupt")), "earlier");
            const auto kept = folder / (record.key + ".json.corrupt-2");
            ASSERT_TRUE(fs::exists(kept));
            EXPECT_EQ(fs::is_regular_file(kept) ? fs::file_size(kept) : 0, damagedSize);
            EXPECT_TRUE(record.isRecord(keptBytes(file)));
            // The saved record is the one read next time.
            EXPECT_FALSE(record.openAndChange(std::make_shared<FileKeyValueStore>(folder)));
        }
    }
}

TEST(StoredRecordsOnDisk, ARecordThatCannotBeOpenedIsNeverSavedOver) {
    const auto findings = testing::runUnprivileged([] {
        testing::Findings check;
        for (const auto& record : keptRecords()) {
            testing::TemporaryFolder temporary;
            const auto folder = temporary.path() / "grubin";
            const std::string stored = "not even a record";
            check.expect(FileKeyValueStore(folder).set(stored, record.key).succeeded(), "the first save");
            const auto file = folder / (record.key + ".json");
            ::chmod(file.c_str(), 0);

            check.expect(record.openAndChange(std::make_shared<FileKeyValueStore>(folder)),
                         std::string(record.name) + " starts afresh");
            ::chmod(file.c_str(), 0600);
            check.expectEqual(keptBytes(file), stored, std::string(record.name) + "'s closed file");
            check.expect(!fs::exists(folder / (record.key + ".json.corrupt")), std::string(record.name) + " set aside");
        }
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

} // namespace
} // namespace grubin
