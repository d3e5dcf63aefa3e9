#pragma once

#include <cerrno>
#include <system_error>

namespace grubin {

/// The error the last failed system call left in `errno`.
inline std::error_code lastSystemError() { return std::error_code(errno, std::generic_category()); }

} // namespace grubin
