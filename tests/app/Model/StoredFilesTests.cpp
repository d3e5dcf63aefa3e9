/*
 * Writes the four files that the settings store, the house ledger, the infestation controller and
 * the main window frame keep, byte for byte, into a temporary folder, then checks that each loads
 * with its values intact and that nothing is set aside. A second test appends a zero byte, alone
 * or followed by more JSON, to each file. Opening must then treat the file as damaged: the owner
 * starts fresh, a copy with a .corrupt suffix holds exactly the damaged bytes, and the next save
 * writes a clean file that later opens as saved. All owners share one FileKeyValueStore over the
 * folder and a fixed clock.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "Foundation/ManualMainLoop.hpp"
#include "Infestation/HouseLedger.hpp"
#include "Infestation/InfestationController.hpp"
#include "Settings/FileKeyValueStore.hpp"
#include "Settings/SettingsStore.hpp"
#include "Settings/StoredDocument.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/UtcDate.hpp"
#include "UI/MainWindow/WindowFrame.hpp"

namespace grubin {
namespace {

// Files as a user's config folder holds them today, byte for byte. Renaming code must never
// rename what is stored: each must still load with every value in place and nothing set aside.
constexpr const char* settingsFile =
    R"({"general":{"anonymousStatistics":false,"confirmBeforeEmptying":true,"doNotDisturbHotKey":{"display":"⌃⌥G","keyCode":5,"modifiers":6144},)"
    R"("garbageTruck":true,"garbageTruckSound":false,"hasCompletedOnboarding":true,"language":"de","playSounds":true,)"
    R"("showMenuBarIcon":true,"showTrashSizeInMenuBar":true,"trashLocations":{"includeExternalVolumes":false,"includeICloudDrive":true}},)"
    R"("guests":{"ant":{"count":6,"isEnabled":true,"size":"medium"},"cockroach":{"count":1,"isEnabled":false,"size":"medium"},)"
    R"("fruitFly":{"count":8,"isEnabled":true,"size":"medium"},"ladybug":{"count":4,"isEnabled":true,"size":"large"},)"
    R"("mosquito":{"count":2,"isEnabled":false,"size":"medium"},"mothFly":{"count":3,"isEnabled":false,"size":"medium"},)"
    R"("stagBeetle":{"count":1,"isEnabled":false,"size":"medium"},"swallowtail":{"count":2,"isEnabled":false,"size":"medium"}},)"
    R"("habits":{"clickStartles":true,"cursorScare":true,"energySaver":true,"gatheringPlace":"dockTrash","growth":"gradual",)"
    R"("growthInterval":3600,"hideFromScreenCapture":false,"hoverScatters":true,"mosquitoesSeekCursor":true,"nocturnalRhythm":true,)"
    R"("roamingArea":"allDisplays","scareSensitivity":0.5,"scatterDuration":45,"scouts":true,"showOverFullScreenApps":false,)"
    R"("smoothAnimation":false},"quiet":{"duringCalls":true,"hours":{"end":1080,"isEnabled":true,"start":540,"weekdays":[2,3,4,5,6]}},)"
    R"("rules":{"itemCount":{"isEnabled":false,"threshold":100},"lowDiskSpace":{"isEnabled":false,"threshold":10},)"
    R"("oldestItemAge":{"isEnabled":true,"threshold":7},"totalSize":{"isEnabled":true,"threshold":1000000000}},"version":1})";
constexpr const char* ledgerFile =
    R"({"allTime":{"bottled":0,"burned":0,"bytesFreed":123456789,"emptied":1,"shooed":1,"sprayed":0},)"
    R"("monthCalendar":"gregorian","months":{"2026-06":{"bottled":0,"burned":0,"bytesFreed":123456789,"emptied":1,)"
    R"("shooed":1,"sprayed":0}},"since":803000000})";
constexpr const char* infestationRecordFile = R"({"isPausedIndefinitely":true})";
// The window frame is stored as four space-separated numbers rather than JSON, and reads as a
// WindowFrame of those four values.
constexpr const char* mainWindowFile = "170 50 940 700";

class StoredFiles : public ::testing::Test {
protected:
    StoredFiles() {
        write("Grubin.Settings.json", settingsFile);
        write("Grubin.Ledger.json", ledgerFile);
        write("Grubin.InfestationRecord.json", infestationRecordFile);
        write("Grubin.MainWindow.json", mainWindowFile);
    }

    // Binary mode keeps the bytes exact. The temporary stream flushes and closes at the end of the
    // statement.
    void write(const char* name, const char* bytes) { std::ofstream(folder.path() / name, std::ios::binary) << bytes; }

    /// Nothing beside the four files: no set-aside copy was made.
    std::size_t fileCount() const {
        // Counts the entries in the folder. Any set-aside copy would push it above four.
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()));
    }

    testing::TemporaryFolder folder;
    // One store over the folder is shared by every owner, so each reads what the fixture wrote.
    std::shared_ptr<FileKeyValueStore> storage = std::make_shared<FileKeyValueStore>(folder.path());
    // A fixed time, so the ledger and controller see the same now on every call.
    Clock clock = [] { return testing::utc(2026, 6, 10, 12); };
};

TEST_F(StoredFiles, TodaysFilesLoadWithEveryValueInPlace) {
    ManualMainLoop loop;
    SettingsStore settings(storage, loop, 1);
    const AppSettings& stored = settings.settings();
    EXPECT_EQ(stored.general.language, AppLanguage::german);
    EXPECT_FALSE(stored.general.anonymousStatistics);
    EXPECT_TRUE(stored.general.showTrashSizeInMenuBar);
    ASSERT_TRUE(stored.general.doNotDisturbHotKey.has_value());
    EXPECT_EQ(stored.general.doNotDisturbHotKey->keyCode, 5u);
    EXPECT_EQ(stored.general.doNotDisturbHotKey->modifiers, 6144u);
    EXPECT_EQ(stored.habits.gatheringPlace, GatheringPlace::dockTrash);
    EXPECT_TRUE(stored.quiet.hours.isEnabled);
    EXPECT_TRUE(stored.rules.oldestItemAge.isEnabled);
    // Serialising back gives the stored text exactly, so every key is read and written under the
    // same name and nothing extra is added.
    EXPECT_EQ(stored.toJson().dump(), settingsFile) << "every member read back as stored";

    HouseLedger ledger(storage, clock, Calendar::utc());
    EXPECT_EQ(ledger.allTime().emptied, 1);
    EXPECT_EQ(ledger.allTime().bytesFreed, 123456789);
    EXPECT_EQ(ledger.allTime().shooed, 1);

    // Default settings are passed, so the paused phase can only come from the stored record.
    InfestationController controller(AppSettings::defaults(), storage, clock, Calendar::utc());
    EXPECT_EQ(controller.phase().kind(), InfestationPhase::Case::paused);

    StoredDocument frameDocument(*storage, mainWindowFrameKey);
    const auto frame = savedFrame(frameDocument);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(*frame, (WindowFrame{170, 50, 940, 700}));

    EXPECT_EQ(fileCount(), 4u);
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // Reads the whole file, zero bytes included. A file that cannot be opened gives an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// A file is read only when all of it reads: today's bytes with a zero byte after them (and
// whatever follows) are damage, set aside whole before the first save.
TEST_F(StoredFiles, AZeroByteAfterAValidRecordSetsTheWholeFileAside) {
    struct Kind {
        const char* file;
        const char* stored;
        /// Opens the record, answers whether it started afresh, and changes it so it is saved.
        std::function<bool()> openAndChange;
    };
    ManualMainLoop loop;
    // Each isFresh check looks for the value the owner has with nothing loaded: the system
    // language, an empty ledger, a phase other than paused, or no frame.
    const Kind kinds[] = {
        {"Grubin.Settings.json", settingsFile,
         [&] {
             SettingsStore settings(storage, loop, 0);
             const bool isFresh = settings.settings().general.language == AppLanguage::system;
             settings.update([](AppSettings& changed) { changed.general.language = AppLanguage::french; });
             return isFresh;
         }},
        {"Grubin.Ledger.json", ledgerFile,
         [&] {
             HouseLedger ledger(storage, clock, Calendar::utc());
             const bool isFresh = ledger.allTime().isEmpty();
             ledger.book(LedgerEntry::shooed());
             return isFresh;
         }},
        {"Grubin.InfestationRecord.json", infestationRecordFile,
         [&] {
             InfestationController controller(AppSettings::defaults(), storage, clock, Calendar::utc());
             const bool isFresh = controller.phase().kind() != InfestationPhase::Case::paused;
             controller.pause(std::nullopt);
             return isFresh;
         }},
        {"Grubin.MainWindow.json", mainWindowFile,
         [&] {
             StoredDocument frameDocument(*storage, mainWindowFrameKey);
             const bool isFresh = !savedFrame(frameDocument).has_value();
             saveFrame(frameDocument, {1, 2, 940, 700});
             return isFresh;
         }},
    };
    for (const Kind& kind : kinds) {
        // There are two tails: one zero byte, and a zero byte followed by ten bytes of JSON, 11 in
        // all. The explicit length keeps the embedded zero in the string.
        for (const std::string& tail : {std::string(1, '\0'), std::string("\0{\"more\":1}", 11)}) {
            SCOPED_TRACE(std::string(kind.file) + " + " + std::to_string(tail.size()) + " bytes");
            const auto file = folder.path() / kind.file;
            const std::string damaged = kind.stored + tail;
            std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
            const auto keptCopy = folder.path() / (std::string(kind.file) + ".corrupt");
            // Removes the copy from the previous tail, so the comparison below sees only this
            // run's copy.
            std::filesystem::remove(keptCopy);

            // The first open must start afresh, and its change makes the owner save.
            EXPECT_TRUE(kind.openAndChange());
            EXPECT_EQ(readBytes(keptCopy), damaged);
            // The saved record is the one read next time.
            EXPECT_FALSE(kind.openAndChange());
            // The rewritten file holds no zero byte.
            EXPECT_EQ(readBytes(file).find('\0'), std::string::npos);
        }
    }
}

} // namespace
} // namespace grubin
