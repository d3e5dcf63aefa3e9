/*
 * Wraps a Unix-domain stream socket for the single-instance handover. listen binds the path in the
 * private folder. send connects within a deadline, writes the whole message, then shuts down its
 * writing side. peerUserID lets the listener learn who connected. Sockets are non-blocking, so
 * every wait goes through poll with the time left.
 */
#include "Model/InstanceSocket.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace grubin::InstanceSocket {

namespace {

// Connections the kernel queues before connect starts failing with EAGAIN, which send treats as
// worth retrying.
constexpr int backlog = 16;
// Pause between connection attempts in send.
constexpr auto retryPause = std::chrono::milliseconds(50);

std::optional<sockaddr_un> addressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // sun_path must hold the path and its terminating zero; with Linux's 108-byte sun_path, a
    // 107-character path fits and one of 108 does not.
    if (text.empty() || text.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

bool writeAll(int socket, std::string_view bytes, std::chrono::steady_clock::time_point deadline) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the failure comes back as an
        // error instead.
        const ssize_t written = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        // A full send buffer: waits until the socket is writable or the time runs out, and the
        // next send decides whether room was made.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd writable{socket, POLLOUT, 0};
            ::poll(&writable, 1, static_cast<int>(left.count()));
            continue;
        }
        // Zero bytes written, or any other error, ends the write as failed.
        return false;
    }
    return true;
}

} // namespace

FileDescriptor listen(const std::filesystem::path& path) {
    const auto address = addressOf(path);
    // A path too long for a socket address means no listening; the caller gets a closed
    // descriptor.
    if (!address) return {};
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        // Only a socket left by an earlier copy is replaced; anything else stays and we go without.
        if (!S_ISSOCK(status.st_mode) || ::unlink(path.c_str()) != 0) return {};
    }
    // Close-on-exec keeps the listening socket out of any child process.
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.isOpen()) return {};
    // bind creates the socket file at the path that was just cleared.
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) return {};
    ::chmod(path.c_str(), 0600);
    if (::listen(socket.get(), backlog) != 0) return {};
    return socket;
}

bool send(const std::filesystem::path& path, std::string_view bytes, TimeInterval deadline) {
    const auto address = addressOf(path);
    if (!address) return false;
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(deadline > 0 ? deadline : 0));
    while (true) {
        // A fresh socket on each attempt, since one whose connect failed is not used again.
        FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!socket.isOpen()) return false;
        int connected = ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
        // A non-blocking connect still in progress: waits for writability up to the time left,
        // then reads the final result from SO_ERROR. A timeout leaves ETIMEDOUT, which is not
        // retried.
        if (connected != 0 && errno == EINPROGRESS) {
            pollfd writable{socket.get(), POLLOUT, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            int error = ETIMEDOUT;
            socklen_t length = sizeof error;
            if (left.count() > 0 && ::poll(&writable, 1, static_cast<int>(left.count())) == 1) {
                ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length);
            }
            connected = error == 0 ? 0 : -1;
            // Sets errno so that the retry check below treats both connect paths alike.
            errno = error;
        }
        // SHUT_WR tells the receiver that the message is whole; InstanceMessageReader decodes only
        // after the sender has closed its end.
        if (connected == 0) return writeAll(socket.get(), bytes, end) && ::shutdown(socket.get(), SHUT_WR) == 0;
        // The running copy may not listen yet, or its queue of connections may be full.
        const bool worthRetrying = errno == ECONNREFUSED || errno == ENOENT || errno == EAGAIN;
        // No retry starts whose pause would end past the deadline: with 30 ms left, the call
        // returns false instead of sleeping 50 ms.
        if (!worthRetrying || std::chrono::steady_clock::now() + retryPause > end) return false;
        std::this_thread::sleep_for(retryPause);
    }
}

std::optional<uid_t> peerUserID(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // SO_PEERCRED is Linux-specific; an answer of the wrong size counts as unknown.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) {
        return std::nullopt;
    }
    return credentials.uid;
}

} // namespace grubin::InstanceSocket
