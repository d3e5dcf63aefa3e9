#pragma once

#include <cstddef>
#include <map>

namespace grubin {

/// The sockets of the process's connections to the X server, Qt's and its own, kept so that the
/// end of the program can let go of a server that has stopped answering. Any thread.
namespace DisplayConnections {

/// Counts a connection's socket among the process's while it lives; made before the connection
/// closes its socket goes, so the socket is never taken for another one that reuses its number.
class Member {
public:
    explicit Member(int socket);
    ~Member();
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;

private:
    int socket_;
};

/// The bytes sent on each connection that the server has not taken yet, by socket.
std::map<int, std::size_t> unreadBytes();

/// Stops reading every connection: whatever waits on the server (a flush, a reply) returns, and
/// each connection is broken from then on, as when the server goes away.
void dropAll();

} // namespace DisplayConnections
} // namespace grubin
