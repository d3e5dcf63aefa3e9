#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "Settings/FileKeyValueStore.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

namespace fs = std::filesystem;

mode_t permissions(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

struct FileKeyValueStoreTest : ::testing::Test {
    testing::TemporaryFolder temporary;
    fs::path folder = temporary.path() / "config" / "grubin";
    FileKeyValueStore store{folder};
};

TEST_F(FileKeyValueStoreTest, OnePrivateFilePerKeyInAPrivateFolder) {
    store.set(std::string("{\"a\":1}"), "Grubin.Settings");
    store.set(std::string("[]"), "Grubin.Ledger");
    EXPECT_EQ(names(folder), (std::vector<std::string>{"Grubin.Ledger.json", "Grubin.Settings.json"}));
    EXPECT_EQ(contents(folder / "Grubin.Settings.json"), "{\"a\":1}");
    EXPECT_EQ(permissions(folder / "Grubin.Settings.json"), 0600u);
    EXPECT_EQ(permissions(folder), 0700u);
    EXPECT_EQ(permissions(folder.parent_path()), 0700u);

    store.set(std::nullopt, "Grubin.Ledger");
    EXPECT_EQ(names(folder), (std::vector<std::string>{"Grubin.Settings.json"}));
}

TEST_F(FileKeyValueStoreTest, RewritesWithItsOwnModeOverALeftoverTemporaryFile) {
    fs::create_directories(folder);
    std::ofstream(folder / "Grubin.Settings.json.tmp") << "half a record";
    fs::permissions(folder / "Grubin.Settings.json.tmp", fs::perms::all);
    store.set(std::string("{}"), "Grubin.Settings");
    EXPECT_EQ(names(folder), (std::vector<std::string>{"Grubin.Settings.json"}));
    EXPECT_EQ(permissions(folder / "Grubin.Settings.json"), 0600u);
}

TEST_F(FileKeyValueStoreTest, KeysThatAreNotPlainFileNamesAreRefused) {
    fs::create_directories(folder);
    const std::string refused[] = {"", ".", "..", "../escape", "a/b", "/etc/passwd", std::string("a\0b", 3)};
    for (const auto& key : refused) {
        EXPECT_FALSE(FileKeyValueStore::isUsableKey(key)) << key;
        store.set(std::string("x"), key);
        EXPECT_EQ(store.data(key), std::nullopt) << key;
        EXPECT_FALSE(store.setAsideCorrupt(key)) << key;
    }
    EXPECT_TRUE(names(folder).empty());
    EXPECT_EQ(names(folder.parent_path()), (std::vector<std::string>{"grubin"}));
    EXPECT_TRUE(FileKeyValueStore::isUsableKey("Grubin.Settings"));
    EXPECT_TRUE(FileKeyValueStore::isUsableKey("..."));
}

TEST_F(FileKeyValueStoreTest, SettingAsideKeepsOneCorruptCopy) {
    store.set(std::string("first bad"), "Grubin.Settings");
    ASSERT_TRUE(store.setAsideCorrupt("Grubin.Settings"));
    store.set(std::string("second bad"), "Grubin.Settings");
    ASSERT_TRUE(store.setAsideCorrupt("Grubin.Settings"));
    EXPECT_EQ(names(folder), (std::vector<std::string>{"Grubin.Settings.json.corrupt"}));
    EXPECT_EQ(contents(folder / "Grubin.Settings.json.corrupt"), "second bad");
}

TEST_F(FileKeyValueStoreTest, WhatCannotBeReadOrWrittenIsSilentlyNone) {
    // The folder's place is taken by a file: nothing can be written.
    fs::create_directories(folder.parent_path());
    std::ofstream(folder) << "in the way";
    store.set(std::string("{}"), "Grubin.Settings");
    EXPECT_EQ(store.data("Grubin.Settings"), std::nullopt);
    fs::remove(folder);

    // A folder or a FIFO in a key's place reads as nothing, without blocking.
    fs::create_directories(folder / "Grubin.Ledger.json");
    EXPECT_EQ(store.data("Grubin.Ledger"), std::nullopt);
    ASSERT_EQ(::mkfifo((folder / "Grubin.Settings.json").c_str(), 0600), 0);
    EXPECT_EQ(store.data("Grubin.Settings"), std::nullopt);
}

TEST(FileKeyValueStoreFolder, FollowsTheXdgRules) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"/xdg", "/home/ann", fs::path("/xdg/grubin")},
        {nullptr, "/home/ann", fs::path("/home/ann/.config/grubin")},
        {"", "/home/ann", fs::path("/home/ann/.config/grubin")},
        {"relative/config", "/home/ann", fs::path("/home/ann/.config/grubin")},
        {"/xdg", nullptr, fs::path("/xdg/grubin")},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative-home", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileKeyValueStore::defaultFolder(c.xdgConfigHome, c.home), c.expected)
            << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

// A complete version n: its number, then a body whose length and letter depend on n.
std::string version(int n) {
    return std::to_string(n) + ":" + std::string(200000 + (n * 7919) % 100000, static_cast<char>('a' + n % 26));
}

bool isCompleteVersion(const std::string& bytes) {
    const auto colon = bytes.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    const int n = std::stoi(bytes.substr(0, colon));
    return bytes == version(n);
}

TEST_F(FileKeyValueStoreTest, AProcessKilledWhileSavingLeavesAWholeFile) {
    store.set(version(0), "Grubin.Settings");
    std::mt19937 random(20260302);
    std::uniform_int_distribution<int> pauseMicroseconds(0, 15000);
    for (int round = 0; round < 30; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileKeyValueStore writer(folder);
            for (int n = 1; n < 400; ++n) writer.set(version(n), "Grubin.Settings");
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const auto stored = store.data("Grubin.Settings");
        ASSERT_TRUE(stored) << "round " << round;
        ASSERT_TRUE(isCompleteVersion(*stored)) << "round " << round << ": " << stored->size() << " bytes";
    }
}

} // namespace
} // namespace grubin
