#include "Platform/X11/DisplayConnections.hpp"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <linux/sockios.h>

#include <mutex>
#include <set>

namespace grubin::DisplayConnections {

namespace {

struct Registry {
    std::mutex mutex;
    std::multiset<int> sockets;
};

/// Never destroyed: a watch may still look at it while exit() destroys the objects of static
/// storage.
union LastingRegistry {
    Registry registry;
    LastingRegistry() : registry() {}
    ~LastingRegistry() {}
};

Registry& registry() {
    static LastingRegistry lasting;
    return lasting.registry;
}

std::mutex& membersMutex() { return registry().mutex; }

/// Guarded by `membersMutex`.
std::multiset<int>& members() { return registry().sockets; }

} // namespace

Member::Member(int socket) : socket_(socket) {
    if (socket_ < 0) return;
    const std::lock_guard lock(membersMutex());
    members().insert(socket_);
}

Member::~Member() {
    if (socket_ < 0) return;
    const std::lock_guard lock(membersMutex());
    if (const auto found = members().find(socket_); found != members().end()) members().erase(found);
}

std::map<int, std::size_t> unreadBytes() {
    const std::lock_guard lock(membersMutex());
    std::map<int, std::size_t> unread;
    for (const int socket : members()) {
        int queued = 0;
        if (::ioctl(socket, SIOCOUTQ, &queued) == 0 && queued >= 0) unread[socket] = static_cast<std::size_t>(queued);
    }
    return unread;
}

void dropAll() {
    const std::lock_guard lock(membersMutex());
    // Only the reading side: xcb sees the end of the stream, as from a server that went away, and
    // no write can raise SIGPIPE.
    for (const int socket : members()) ::shutdown(socket, SHUT_RD);
}

} // namespace grubin::DisplayConnections
