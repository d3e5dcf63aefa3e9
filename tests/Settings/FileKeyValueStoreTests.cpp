/*
 * Exercises the file-backed key-value store, which keeps one file named after each key with a
 * .json suffix in a private folder. The tests check permissions, key validation, and numbered
 * set-aside names for corrupt files. They also cover how unusable entries read, the read size
 * limit and refusal to replace files that exist but cannot be read. Further cases cover XDG folder
 * choice, whole values surviving a killed or racing writer, and planted temporary names never
 * being written through. RecordingCalls wraps the injectable FileSystemCalls to observe the exact
 * order of system calls in a save.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "Foundation/FileDescriptor.hpp"
#include "Settings/FileKeyValueStore.hpp"
#include "Support/ChildProcess.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

namespace fs = std::filesystem;

// Keeps only the permission and special bits, and returns 0 when stat fails, so a missing path
// never matches an expected mode.
mode_t permissions(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file in binary mode; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Sorted so that comparisons do not depend on directory iteration order.
std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

struct FileKeyValueStoreTest : ::testing::Test {
    testing::TemporaryFolder temporary;
    // Two levels below the temporary folder, so the tests can see the store create missing parents
    // and check their modes.
    fs::path folder = temporary.path() / "config" / "grubin";
    FileKeyValueStore store{folder};
};

TEST_F(FileKeyValueStoreTest, OnePrivateFilePerKeyInAPrivateFolder) {
    store.set(std::string("{\"a\":1}"), "Grubin.Settings");
    store.set(std::string("[]"), "Grubin.Ledger");
    EXPECT_EQ(names(folder), (std::vector<std::string>{"Grubin.Ledger.json", "Grubin.Settings.json"}));
    EXPECT_EQ(contents(folder / "Grubin.Settings.json"), "{\"a\":1}");
    // 0600 for the file, and 0700 for both the folder and its parent.
    EXPECT_EQ(permissions(folder / "Grubin.Settings.json"), 0600u);
    EXPECT_EQ(permissions(folder), 0700u);
    EXPECT_EQ(permissions(folder.parent_path()), 0700u);

    // Setting nullopt deletes the key's file rather than writing an empty one.
    store.set(std::nullopt, "Grubin.Ledger");
    EXPECT_EQ(names(folder), (std::vector<std::string>{"Grubin.Settings.json"}));
}

TEST_F(FileKeyValueStoreTest, RewritesWithItsOwnModeOverALeftoverTemporaryFile) {
    fs::create_directories(folder);
    // A leftover under the plain .tmp name with every permission bit set; the save must neither
    // inherit its mode nor leave it behind.
    std::ofstream(folder / "Grubin.Settings.json.tmp") << "half a record";
    fs::permissions(folder / "Grubin.Settings.json.tmp", fs::perms::all);
    store.set(std::string("{}"), "Grubin.Settings");
    EXPECT_EQ(names(folder), (std::vector<std::string>{"Grubin.Settings.json"}));
    EXPECT_EQ(permissions(folder / "Grubin.Settings.json"), 0600u);
}

TEST_F(FileKeyValueStoreTest, KeysThatAreNotPlainFileNamesAreRefused) {
    fs::create_directories(folder);
    // Covers the empty key, dot names, anything with a slash and a three-byte key with an embedded
    // NUL, while "..." is accepted because it is neither . nor ..
    const std::string refused[] = {"", ".", "..", "../escape", "a/b", "/etc/passwd", std::string("a\0b", 3)};
    for (const auto& key : refused) {
        EXPECT_FALSE(FileKeyValueStore::isUsableKey(key)) << key;
        EXPECT_FALSE(store.set(std::string("x"), key).succeeded()) << key;
        EXPECT_EQ(store.data(key), std::nullopt) << key;
        EXPECT_FALSE(store.setAsideCorrupt(key).succeeded()) << key;
    }
    // A refused key must leave nothing behind in the folder or in its parent, where only the
    // store's own folder is expected.
    EXPECT_TRUE(names(folder).empty());
    EXPECT_EQ(names(folder.parent_path()), (std::vector<std::string>{"grubin"}));
    EXPECT_TRUE(FileKeyValueStore::isUsableKey("Grubin.Settings"));
    EXPECT_TRUE(FileKeyValueStore::isUsableKey("..."));
}

TEST_F(FileKeyValueStoreTest, SettingAsideReplacesNothing) {
    store.set(std::string("first bad"), "Grubin.Settings");
    ASSERT_TRUE(store.setAsideCorrupt("Grubin.Settings").succeeded());
    store.set(std::string("second bad"), "Grubin.Settings");
    ASSERT_TRUE(store.setAsideCorrupt("Grubin.Settings").succeeded());
    // A name taken by anything at all is passed over.
    fs::create_directories(folder / "Grubin.Settings.json.corrupt-3/inside");
    store.set(std::string("third bad"), "Grubin.Settings");
    ASSERT_TRUE(store.setAsideCorrupt("Grubin.Settings").succeeded());
    EXPECT_EQ(names(folder), (std::vector<std::string>{"Grubin.Settings.json.corrupt", "Grubin.Settings.json.corrupt-2",
                                                       "Grubin.Settings.json.corrupt-3", "Grubin.Settings.json.corrupt-4"}));
    EXPECT_EQ(contents(folder / "Grubin.Settings.json.corrupt"), "first bad");
    EXPECT_EQ(contents(folder / "Grubin.Settings.json.corrupt-2"), "second bad");
    EXPECT_EQ(contents(folder / "Grubin.Settings.json.corrupt-4"), "third bad");

    // With every name taken the bytes stay where they are, and the caller hears why.
    for (int n = 5; n <= FileKeyValueStore::setAsideNames; ++n) {
        // Fills every numbered name from -5 up to setAsideNames, so no name the store tries is
        // free.
        std::ofstream(folder / ("Grubin.Settings.json.corrupt-" + std::to_string(n))) << "older";
    }
    store.set(std::string("fourth bad"), "Grubin.Settings");
    const auto refused = store.setAsideCorrupt("Grubin.Settings");
    // With no free name, setting aside fails, its message names the file, and the key's bytes stay
    // readable.
    EXPECT_FALSE(refused.succeeded());
    EXPECT_NE(refused.failure.find("Grubin.Settings.json"), std::string::npos) << refused.failure;
    EXPECT_EQ(store.data("Grubin.Settings"), "fourth bad");
}

TEST_F(FileKeyValueStoreTest, WhatCannotBeUsedReadsAsNone) {
    // The folder's place is taken by a file: nothing can be written, and the write says so.
    fs::create_directories(folder.parent_path());
    // A plain file occupies the folder's path.
    std::ofstream(folder) << "in the way";
    const auto refused = store.set(std::string("{}"), "Grubin.Settings");
    EXPECT_FALSE(refused.succeeded());
    EXPECT_NE(refused.failure.find("Grubin.Settings.json"), std::string::npos) << refused.failure;
    // A folder that cannot be reached reads as missing rather than unreadable.
    EXPECT_EQ(store.read("Grubin.Settings").state, StoredValue::State::missing);
    fs::remove(folder);

    // A folder or a FIFO in a key's place reads as nothing, without blocking, and can be set aside.
    fs::create_directories(folder / "Grubin.Ledger.json");
    EXPECT_EQ(store.data("Grubin.Ledger"), std::nullopt);
    // A directory at the key's path reads as undecodable, and data gives nullopt.
    EXPECT_EQ(store.read("Grubin.Ledger").state, StoredValue::State::undecodable);
    // A FIFO with no writer: the read must return nullopt instead of waiting for bytes that never
    // come.
    ASSERT_EQ(::mkfifo((folder / "Grubin.Settings.json").c_str(), 0600), 0);
    EXPECT_EQ(store.data("Grubin.Settings"), std::nullopt);
    EXPECT_TRUE(store.setAsideCorrupt("Grubin.Settings").succeeded());
    // Once the FIFO has been set aside, the key saves and reads back normally.
    EXPECT_TRUE(store.set(std::string("{}"), "Grubin.Settings").succeeded());
    EXPECT_EQ(store.data("Grubin.Settings"), "{}");
}

TEST_F(FileKeyValueStoreTest, AFileLargerThanTheLimitIsNeverRead) {
    fs::create_directories(folder);
    // Exactly readLimit bytes is still read in full. 2^31 bytes is over the limit and reads as
    // undecodable with no bytes.
    for (const std::uintmax_t size : {std::uintmax_t{FileKeyValueStore::readLimit}, std::uintmax_t{1} << 31}) {
        {
            std::ofstream(folder / "Grubin.Settings.json") << "{";
        }
        // Extends the one-byte file to the given size with zero bytes.
        fs::resize_file(folder / "Grubin.Settings.json", size);
        const auto read = store.read("Grubin.Settings");
        EXPECT_EQ(read.state, size > FileKeyValueStore::readLimit ? StoredValue::State::undecodable : StoredValue::State::found);
        EXPECT_EQ(read.bytes.size(), size > FileKeyValueStore::readLimit ? 0 : size);
    }
    EXPECT_EQ(store.data("Grubin.Settings"), std::nullopt);
    EXPECT_TRUE(store.setAsideCorrupt("Grubin.Settings").succeeded());
    // The oversized file is moved aside whole, at its full size, and is not truncated.
    EXPECT_EQ(fs::file_size(folder / "Grubin.Settings.json.corrupt"), std::uintmax_t{1} << 31);
}

TEST(FileKeyValueStoreAccess, WhatExistsButCannotBeReadIsNeverSavedOver) {
    // Checks are gathered into text compared with an empty string, so each failed check comes back
    // described.
    const auto findings = testing::runUnprivileged([] {
        testing::Findings check;
        testing::TemporaryFolder temporary;
        const fs::path folder = temporary.path() / "grubin";
        FileKeyValueStore store(folder);
        check.expect(store.set(std::string("{\"kept\":1}"), "Grubin.Settings").succeeded(), "first save");
        check.expect(store.set(std::string("[1]"), "Grubin.Ledger").succeeded(), "ledger save");

        // A file closed to its owner, then a folder closed to its owner.
        ::chmod((folder / "Grubin.Settings.json").c_str(), 0);
        const auto unreadable = store.read("Grubin.Settings");
        check.expectEqual(unreadable.state, StoredValue::State::unreadable, "a closed file's state");
        check.expect(unreadable.failure.find("Grubin.Settings.json") != std::string::npos, "a message that names the file");
        const auto refused = store.set(std::string("{}"), "Grubin.Settings");
        // The save is refused with the same message the read gave, so an existing file that cannot
        // be read is never replaced.
        check.expect(!refused.succeeded() && refused.failure == unreadable.failure, "the save over a closed file refused");
        check.expect(!store.set(std::nullopt, "Grubin.Settings").succeeded(), "the removal of a closed file refused");
        ::chmod((folder / "Grubin.Settings.json").c_str(), 0600);
        check.expectEqual(contents(folder / "Grubin.Settings.json"), std::string("{\"kept\":1}"), "the closed file");
        // Once it reads again, saves go through.
        check.expectEqual(store.data("Grubin.Settings"), std::optional<std::string>("{\"kept\":1}"), "the reopened file");
        check.expect(store.set(std::string("{}"), "Grubin.Settings").succeeded(), "a save once readable");

        ::chmod(folder.c_str(), 0);
        // With the folder at mode 0 the ledger reads as unreadable, not missing, and saving into
        // the folder is refused.
        check.expectEqual(store.read("Grubin.Ledger").state, StoredValue::State::unreadable, "a file in a closed folder");
        check.expect(!store.set(std::string("[]"), "Grubin.Ledger").succeeded(), "the save into a closed folder");
        ::chmod(folder.c_str(), 0700);
        // Restoring 0700 lets the temporary folder be cleaned up and shows that the ledger kept
        // its old bytes.
        check.expectEqual(contents(folder / "Grubin.Ledger.json"), std::string("[1]"), "the file in the closed folder");
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

TEST(FileKeyValueStoreFolder, FollowsTheXdgRules) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        std::optional<fs::path> expected;
    };
    // An absolute XDG_CONFIG_HOME wins even without HOME. An empty or relative one falls back to
    // HOME/.config, and with no absolute candidate there is no folder.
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
    // Example: version(1) is "1:" followed by 207919 copies of 'b'. Body lengths stay between
    // 200000 and 299999, so a save is large enough to be caught half-done.
    return std::to_string(n) + ":" + std::string(200000 + (n * 7919) % 100000, static_cast<char>('a' + n % 26));
}

bool isCompleteVersion(const std::string& bytes) {
    const auto colon = bytes.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    const int n = std::stoi(bytes.substr(0, colon));
    // Rebuilding the version from its number exposes any truncation or mix of two versions.
    return bytes == version(n);
}

TEST_F(FileKeyValueStoreTest, AProcessKilledWhileSavingLeavesAWholeFile) {
    store.set(version(0), "Grubin.Settings");
    // A fixed seed makes the kill times repeat from run to run.
    std::mt19937 random(20260302);
    std::uniform_int_distribution<int> pauseMicroseconds(0, 15000);
    for (int round = 0; round < 30; ++round) {
        // Each round forks a writer that saves versions 1 to 399, then kills it with SIGKILL after
        // 0 to 15 ms, somewhere in the middle of a save.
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
        // Wherever the kill landed, the key must still hold one complete version, old or new.
        ASSERT_TRUE(stored) << "round " << round;
        ASSERT_TRUE(isCompleteVersion(*stored)) << "round " << round << ": " << stored->size() << " bytes";
    }
    // The next save clears away the temporary files the killed ones left.
    ASSERT_TRUE(store.set(version(1), "Grubin.Settings").succeeded());
    EXPECT_EQ(names(folder), (std::vector<std::string>{"Grubin.Settings.json"}));
}

TEST_F(FileKeyValueStoreTest, TwoProcessesSavingOneKeyNeverMixTheirBytes) {
    store.set(version(0), "Grubin.Settings");
    std::vector<pid_t> writers;
    for (int writer = 0; writer < 2; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileKeyValueStore own(folder);
            bool allSaved = true;
            // The two writers save versions 1 to 60 and 1001 to 1060, keeping their values apart.
            // The exit code reports whether every save succeeded.
            for (int n = 1; n <= 60; ++n) allSaved = own.set(version(writer * 1000 + n), "Grubin.Settings").succeeded() && allSaved;
            ::_exit(allSaved ? 0 : 1);
        }
        writers.push_back(child);
    }
    // Read along while they write; every read must find one whole version.
    int torn = 0;
    std::size_t running = writers.size();
    while (running > 0) {
        const auto stored = store.data("Grubin.Settings");
        if (!stored || !isCompleteVersion(*stored)) ++torn;
        running = 0;
        // WNOHANG polls without waiting. A child that has exited is reaped and returns its pid,
        // and later calls for it no longer return 0, so it stops counting as running.
        for (const pid_t writer : writers) running += ::waitpid(writer, nullptr, WNOHANG) == 0 ? 1 : 0;
    }
    EXPECT_EQ(torn, 0);
    const auto last = store.data("Grubin.Settings");
    ASSERT_TRUE(last);
    // The last rename wins, so the final value is one writer's last version.
    EXPECT_TRUE(last == version(60) || last == version(1060)) << last->substr(0, 8);
    EXPECT_EQ(names(folder), (std::vector<std::string>{"Grubin.Settings.json"}));
}

TEST_F(FileKeyValueStoreTest, NothingPlantedUnderATemporaryNameIsWrittenThroughOrWaitedOn) {
    fs::create_directories(folder);
    testing::TemporaryFolder elsewhere;
    const fs::path precious = elsewhere.path() / "precious";
    std::ofstream(precious) << "keep";
    // A save's first choices of name, and the one name older versions shared.
    const std::string pid = std::to_string(::getpid());
    const fs::path linked = folder / ("Grubin.Settings.json." + pid + ".0.tmp");
    const fs::path fifo = folder / ("Grubin.Settings.json." + pid + ".1.tmp");
    // Both planted names are hard links to precious, so writing through either would change
    // precious.
    fs::create_hard_link(precious, linked);
    fs::create_hard_link(precious, folder / "Grubin.Settings.json.tmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for reading, so that a writer opening the FIFO would not hang but leave its bytes.
    const FileDescriptor reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader.isOpen());

    ASSERT_TRUE(store.set(std::string("{\"a\":1}"), "Grubin.Settings").succeeded());
    EXPECT_EQ(store.data("Grubin.Settings"), "{\"a\":1}");
    EXPECT_EQ(contents(precious), "keep");
    char byte = 0;
    // Nothing reached the FIFO: the nonblocking read returns 0 or -1, never a byte.
    EXPECT_LE(::read(reader.get(), &byte, 1), 0);
    // Three names pointed at precious before the save and two are expected after it, with its
    // bytes untouched.
    EXPECT_EQ(fs::hard_link_count(precious), 2u);
}

/// Forwards every call to the system and notes what it did, with the file each descriptor names.
class RecordingCalls final : public FileSystemCalls {
public:
    // One observed system call: the file its descriptor named, the byte count for writes, and the
    // target for renames.
    struct Call {
        std::string what;
        fs::path file;
        std::size_t bytes = 0;
        std::string renamedTo;
    };

    int openAt(int folderFd, const char* name, int flags, mode_t mode) override {
        const int fd = FileSystemCalls::openAt(folderFd, name, flags, mode);
        // Only calls that succeed are recorded. An open with both O_CREAT and O_EXCL counts as
        // create, and any other as open.
        if (fd >= 0) calls.push_back({(flags & O_CREAT) && (flags & O_EXCL) ? "create" : "open", fileOf(fd), 0, {}});
        return fd;
    }
    ssize_t write(int fd, const void* bytes, std::size_t count) override {
        const ssize_t written = FileSystemCalls::write(fd, bytes, count);
        if (written > 0) calls.push_back({"write", fileOf(fd), static_cast<std::size_t>(written), {}});
        return written;
    }
    int sync(int fd) override {
        const int result = FileSystemCalls::sync(fd);
        if (result == 0) calls.push_back({"sync", fileOf(fd), 0, {}});
        return result;
    }
    int renameAt(int fromFolderFd, const char* from, int toFolderFd, const char* to) override {
        // Source and target are the real paths of the folder descriptors joined with the given
        // names.
        const fs::path source = fileOf(fromFolderFd) / from;
        const fs::path target = fileOf(toFolderFd) / to;
        const int result = FileSystemCalls::renameAt(fromFolderFd, from, toFolderFd, to);
        if (result == 0) calls.push_back({"rename", source, 0, target.string()});
        return result;
    }

    std::vector<Call> calls;

private:
    // Resolves a descriptor through the /proc/self/fd link, which gives a resolved path; that is
    // why the test compares against fs::canonical.
    static fs::path fileOf(int fd) { return fs::read_symlink("/proc/self/fd/" + std::to_string(fd)); }
};

TEST_F(FileKeyValueStoreTest, ASaveWritesSyncsRenamesAndSyncsTheFolderInThatOrder) {
    auto recording = std::make_shared<RecordingCalls>();
    FileKeyValueStore watched(folder, recording);
    // 300000 bytes, summed over however many write calls the store makes.
    const std::string bytes(300000, 'r');
    ASSERT_TRUE(watched.set(bytes, "Grubin.Settings").succeeded());
    const fs::path realFolder = fs::canonical(folder);
    const auto& calls = recording->calls;

    // What the system was told, in its order: each step only after the one it relies on.
    const auto created = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.what == "create"; });
    ASSERT_NE(created, calls.end());
    const fs::path temporary = created->file;
    EXPECT_EQ(temporary.parent_path(), realFolder);
    std::size_t written = 0;
    auto step = created + 1;
    for (; step != calls.end() && step->what == "write" && step->file == temporary; ++step) written += step->bytes;
    EXPECT_EQ(written, bytes.size());
    ASSERT_NE(step, calls.end());
    EXPECT_EQ(step->what, "sync");
    EXPECT_EQ(step->file, temporary);
    ASSERT_NE(++step, calls.end());
    EXPECT_EQ(step->what, "rename");
    EXPECT_EQ(step->file, temporary);
    EXPECT_EQ(step->renamedTo, (realFolder / "Grubin.Settings.json").string());
    ASSERT_NE(++step, calls.end());
    EXPECT_EQ(step->what, "sync");
    EXPECT_EQ(step->file, realFolder);
    EXPECT_EQ(++step, calls.end());
    EXPECT_EQ(store.data("Grubin.Settings"), bytes);
}

} // namespace
} // namespace grubin
