#pragma once

#include <cerrno>
#include <system_error>

namespace grubin {

/// The error the last failed system call left in `errno`.
inline std::error_code lastSystemError() { return std::error_code(errno, std::generic_category()); }

/// EPERM or EACCES: a folder closed to the user.
inline bool isPermissionError(std::error_code error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

} // namespace grubin
