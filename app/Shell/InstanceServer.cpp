/*
 * Serves one-message clients on a listening socket through Qt socket notifiers. acceptWaiting
 * takes pending connections up to the limit, read drains each nonblocking socket into its reader,
 * and close tears a connection down. Each connection is keyed by its descriptor in connections_.
 * It ends by close, called from the read path or from its deadline timer; whichever comes later
 * finds no entry and returns.
 */
#include "Shell/InstanceServer.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>

#include "Model/InstanceSocket.hpp"

namespace grubin {

struct InstanceServer::Connection {
    FileDescriptor socket;
    InstanceMessageReader reader;
    std::unique_ptr<QSocketNotifier> notifier;
    TimerToken deadline;
};

InstanceServer::InstanceServer(FileDescriptor listening, MainLoop& mainLoop,
                               std::function<void(const InstanceMessage&)> onMessage, uid_t user,
                               TimeInterval readTimeout)
    : listening_(std::move(listening)),
      mainLoop_(mainLoop),
      onMessage_(std::move(onMessage)),
      user_(user),
      readTimeout_(readTimeout) {
    // A closed listening socket leaves the server with no notifier, which is why close checks
    // notifier_.
    if (!listening_.isOpen()) return;
    notifier_ = std::make_unique<QSocketNotifier>(listening_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { acceptWaiting(); });
}

InstanceServer::~InstanceServer() = default;

void InstanceServer::acceptWaiting() {
    while (connections_.size() < connectionLimit) {
        FileDescriptor socket(::accept4(listening_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket.isOpen()) {
            // Only an interrupted accept is retried; any other failure, including no pending
            // connection, ends the loop.
            if (errno == EINTR) continue;
            break;
        }
        // A socket from another user is dropped as it leaves scope, without any answer.
        if (InstanceSocket::peerUserID(socket.get()) != user_) continue;
        const int fd = socket.get();
        auto connection = std::make_unique<Connection>();
        connection->socket = std::move(socket);
        connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(connection->notifier.get(), &QSocketNotifier::activated, connection->notifier.get(),
                         [this, fd] { read(fd); });
        // The deadline counts from acceptance, so a sender still trickling bytes is cut off
        // readTimeout_ seconds in.
        connection->deadline = mainLoop_.postAfter(readTimeout_, [this, fd] { close(fd); });
        connections_.emplace(fd, std::move(connection));
    }
    // At the limit the listening socket stays readable; it is watched again once one closes.
    notifier_->setEnabled(connections_.size() < connectionLimit);
}

void InstanceServer::read(int socket) {
    const auto found = connections_.find(socket);
    if (found == connections_.end()) return;
    Connection& connection = *found->second;
    char buffer[4096];
    while (true) {
        const ssize_t count = ::recv(socket, buffer, sizeof buffer, 0);
        if (count > 0) {
            // When the reader refuses the bytes, such as past the size limit, the connection
            // closes and no message is delivered.
            if (!connection.reader.append(std::string_view(buffer, static_cast<std::size_t>(count)))) {
                close(socket);
                return;
            }
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        // Nothing more for now; the notifier calls read again when bytes arrive.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        break;
    }
    // The sender closed its end (or the connection failed): the message is complete or lost.
    const auto message = connection.reader.finish();
    close(socket);
    // Runs after close, so the connection's entry is already gone when the callback runs.
    if (message && onMessage_) onMessage_(*message);
}

void InstanceServer::close(int socket) {
    const auto found = connections_.find(socket);
    if (found == connections_.end()) return;
    found->second->notifier->setEnabled(false);
    // The notifier may be the one whose signal is being handled.
    found->second->notifier.release()->deleteLater();
    connections_.erase(found);
    // Freeing a slot turns accepting back on; acceptWaiting turns it off again if the limit is
    // reached.
    if (notifier_) notifier_->setEnabled(true);
}

} // namespace grubin
