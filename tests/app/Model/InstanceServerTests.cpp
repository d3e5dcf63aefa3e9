/*
 * Tests `InstanceServer`, which takes connections on a listening socket within the Qt main loop
 * and passes each decoded message to a callback. The fixture makes its folder private and opens
 * the listening socket when it is constructed. `serve` moves that socket into a server whose
 * callback appends to `received_`, along with the user it accepts and a read timeout. Tests then
 * send through `InstanceSocket::send` or raw sockets and run the loop with `pumpQtUntil` until the
 * expected state appears.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstring>

#include "Shell/InstanceServer.hpp"
#include "Shell/QtMainLoop.hpp"
#include "Model/InstanceSocket.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

using testing::pumpQtUntil;
using testing::QtTestApplication;
using testing::TemporaryFolder;

class InstanceServerTests : public ::testing::Test {
protected:
    InstanceServerTests() {
        ::chmod(root_.path().c_str(), 0700);
        listening_ = InstanceSocket::listen(socketPath());
    }

    std::filesystem::path socketPath() const { return root_ / "app.grubin.Grubin.socket"; }

    // The timeout is kept short, so the test of an unfinished connection is dropped quickly.
    static constexpr TimeInterval readTimeout = 0.05;

    // The listening socket is moved into the server, so `serve` can be used only once per test.
    std::unique_ptr<InstanceServer> serve(uid_t user = ::getuid()) {
        return std::make_unique<InstanceServer>(
            std::move(listening_), loop_, [this](const InstanceMessage& message) { received_.push_back(message); }, user,
            readTimeout);
    }

    /// A raw connection to the server, for senders that do not follow the rules.
    int connectRaw() const {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zero-initialized and at most one byte less than `sun_path` is copied, so
        // the path always ends in a zero byte; a longer path would be cut.
        std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(socket);
            return -1;
        }
        return socket;
    }

    // The test application is declared before the loop and so outlives it; the server, made inside
    // each test, is destroyed before either.
    QtTestApplication<QCoreApplication> application_;
    QtMainLoop loop_;
    TemporaryFolder root_;
    FileDescriptor listening_;
    std::vector<InstanceMessage> received_;
};

TEST_F(InstanceServerTests, MessagesOfThisUserArriveWhole) {
    ASSERT_TRUE(listening_.isOpen());
    auto server = serve();
    const InstanceMessage links{InstanceMessage::Open{{"grubin:resume", "grubin:shoo"}}};
    ASSERT_TRUE(InstanceSocket::send(socketPath(), links.encode()));
    ASSERT_TRUE(InstanceSocket::send(socketPath(), InstanceMessage{InstanceMessage::Reopen{}}.encode()));
    ASSERT_TRUE(pumpQtUntil([&] { return received_.size() == 2; }));
    EXPECT_EQ(received_[0], links);
    EXPECT_EQ(received_[1], InstanceMessage{InstanceMessage::Reopen{}});
}

TEST_F(InstanceServerTests, AnotherUsersConnectionIsDroppedUnread) {
    // The server is told to serve someone else, which makes this process the stranger.
    auto server = serve(::getuid() + 1);
    const int socket = connectRaw();
    ASSERT_GE(socket, 0);
    const std::string bytes = InstanceMessage{InstanceMessage::Reopen{}}.encode();
    // `MSG_NOSIGNAL` makes a write to a closed connection fail with `EPIPE` instead of raising
    // `SIGPIPE` in the test process.
    ASSERT_EQ(::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    ::shutdown(socket, SHUT_WR);
    char byte = 0;
    // The server closes its end at once; nothing is handed on.
    ASSERT_TRUE(pumpQtUntil([&] { return ::recv(socket, &byte, 1, MSG_DONTWAIT) == 0; }));
    ::close(socket);
    EXPECT_TRUE(received_.empty());
}

TEST_F(InstanceServerTests, OversizedMalformedAndUnfinishedMessagesAreDroppedAndTheServerGoesOn) {
    auto server = serve();
    const int oversized = connectRaw();
    const std::string flood(InstanceMessage::sizeLimit + 1, 'x');
    // The server reads while this writes; it closes the connection once the limit is passed.
    ssize_t sent = 0;
    // Each pass sends what it can without blocking and adds the count to `sent`. The loop ends
    // only on `EPIPE`, which comes once the server has closed the connection after more than
    // `sizeLimit` bytes. `sent` is printed if it never does.
    ASSERT_TRUE(pumpQtUntil([&] {
        const ssize_t count = ::send(oversized, flood.data() + sent, flood.size() - static_cast<std::size_t>(sent),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) sent += count;
        return count < 0 && errno == EPIPE;
    })) << sent;
    ::close(oversized);

    // The socket accepts this message, but the server decodes it, refuses it and hands nothing on.
    ASSERT_TRUE(InstanceSocket::send(socketPath(), R"({"quit":true})"));
    // Opened and never finished: dropped when its time is up.
    const int silent = connectRaw();
    ASSERT_GE(silent, 0);
    char byte = 0;
    // The server closes the silent connection, and the zero-byte read shows it.
    ASSERT_TRUE(pumpQtUntil([&] { return ::recv(silent, &byte, 1, MSG_DONTWAIT) == 0; }, [] {}));
    ::close(silent);

    ASSERT_TRUE(InstanceSocket::send(socketPath(), InstanceMessage{InstanceMessage::Reopen{}}.encode()));
    ASSERT_TRUE(pumpQtUntil([&] { return !received_.empty(); }));
    // Only the final `Reopen` arrives, which shows that none of the dropped connections stopped
    // the server.
    EXPECT_EQ(received_, (std::vector<InstanceMessage>{{InstanceMessage::Reopen{}}}));
}

} // namespace
} // namespace grubin
