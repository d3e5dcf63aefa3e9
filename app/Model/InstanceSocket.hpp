#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "Foundation/Date.hpp"
#include "Foundation/FileDescriptor.hpp"

/// The local socket through which a second copy of the program reaches the running one. It lives
/// in the user's private folder (`InstancePlaces`); only the copy holding the instance lock
/// listens there. Plain POSIX, usable before any application object exists.
namespace grubin::InstanceSocket {

/// How long a second copy keeps trying: the running copy may hold the lock but not listen yet.
inline constexpr TimeInterval sendDeadline = 5;

/// Listens at `path`, replacing whatever socket a copy that ended left there (the caller holds
/// the instance lock, so none listens). Non-blocking; closed on failure.
FileDescriptor listen(const std::filesystem::path& path);

/// Connects to the copy listening at `path`, sends `bytes` and closes, retrying refused
/// connections until `deadline` seconds have passed; whether everything was sent.
bool send(const std::filesystem::path& path, std::string_view bytes, TimeInterval deadline = sendDeadline);

/// The user id of the process at the other end of a connected socket.
std::optional<uid_t> peerUserID(int socket);

} // namespace grubin::InstanceSocket
