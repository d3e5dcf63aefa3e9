#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Model/InstanceLock.hpp"
#include "Model/InstanceSocket.hpp"
#include "Shell/OpenDescriptors.hpp"
#include "Support/ChildProcess.hpp"
#include "Support/ProgramUser.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

/// Where the descriptor leads, as /proc shows it; empty when it is not open.
std::string descriptorTarget(int descriptor) {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
    return error ? std::string() : path.string();
}

/// Whether any descriptor of this process leads to `path`.
bool isFileOpen(const std::filesystem::path& path) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == path) return true;
    }
    return false;
}

bool socketAnswers(const std::filesystem::path& socketPath) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

// What keeps others waiting goes first: the lock and the listening socket are let go of, while a
// plain file stays open (closing one on a volume that does not answer may wait); then every
// descriptor goes. Standard input, output and error stay.
TEST(OpenDescriptors, WhatKeepsOthersWaitingGoesFirstThenEverythingAboveStandardError) {
    const testing::TemporaryFolder folder;
    const auto findingsFile = folder / "findings";
    const std::string failure = testing::runInChild([&]() -> std::string {
        testing::Findings found;
        auto [outcome, lock] = InstanceLock::acquire(folder / "lock");
        if (outcome != InstanceLock::Outcome::acquired) return "the lock could not be taken";
        const FileDescriptor listening = InstanceSocket::listen(folder / "socket");
        const int plain = ::open((folder / "plain").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const std::string standard[] = {descriptorTarget(0), descriptorTarget(1), descriptorTarget(2)};
        if (!listening.isOpen() || plain < 0 || !socketAnswers(folder / "socket")) return "the descriptors could not be made";

        OpenDescriptors::closeHolding();
        found.expect(InstanceLock::acquire(folder / "lock").first == InstanceLock::Outcome::acquired,
                     "the lock is still held");
        found.expect(!socketAnswers(folder / "socket"), "the socket still listens");
        found.expect(isFileOpen(folder / "plain"), "the plain file was closed first");
        OpenDescriptors::closeAll();
        found.expect(!isFileOpen(folder / "plain"), "the plain file stayed open");
        for (int descriptor = 0; descriptor < 3; ++descriptor) {
            found.expect(descriptorTarget(descriptor) == standard[descriptor], "standard stream " + std::to_string(descriptor) + " changed");
        }
        // The way back to the test is closed too: the findings go to a file.
        std::ofstream(findingsFile) << found.text();
        return "";
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(testing::fileContents(findingsFile), "");
    EXPECT_TRUE(std::filesystem::exists(findingsFile));
}

} // namespace
} // namespace grubin
