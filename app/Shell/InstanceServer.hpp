#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>

#include "Model/InstanceMessage.hpp"
#include "Foundation/FileDescriptor.hpp"
#include "Foundation/MainLoop.hpp"

class QSocketNotifier;

namespace grubin {

/// The running copy's end of the instance socket. It takes connections from processes of its
/// own user only (`SO_PEERCRED`), reads each as one message of at most
/// `InstanceMessage::sizeLimit` bytes that must be complete within the read timeout, and hands
/// every well-formed message to `onMessage` on the main thread. Everything else is dropped
/// without an answer. Nothing here blocks: the sockets are read as their bytes arrive.
class InstanceServer {
public:
    static constexpr TimeInterval defaultReadTimeout = 2;
    /// Connections read at once; more wait in the socket's queue.
    static constexpr std::size_t connectionLimit = 8;

    /// Serves the listening socket `listening`. The main loop must outlive the server.
    InstanceServer(FileDescriptor listening, MainLoop& mainLoop, std::function<void(const InstanceMessage&)> onMessage,
                   uid_t user, TimeInterval readTimeout = defaultReadTimeout);
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

private:
    struct Connection;

    void acceptWaiting();
    void read(int socket);
    void close(int socket);

    FileDescriptor listening_;
    MainLoop& mainLoop_;
    std::function<void(const InstanceMessage&)> onMessage_;
    uid_t user_;
    TimeInterval readTimeout_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::map<int, std::unique_ptr<Connection>> connections_;
};

} // namespace grubin
