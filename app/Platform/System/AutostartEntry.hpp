#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace grubin {

/// The XDG autostart entry that starts the program at login, after the Desktop Entry
/// specification.
namespace AutostartEntry {

/// The value of an "Exec" key that runs `program` with no arguments: the path in double quotes
/// with '"', '`', '$' and '\' escaped, '%' doubled, then written as a string value ('\' doubled
/// again, line breaks and tabs as escapes). None when the path is not absolute or not UTF-8, as a
/// desktop entry must be.
std::optional<std::string> execValue(const std::filesystem::path& program);

/// The whole entry for `program`; none when `execValue` has none.
std::optional<std::string> text(const std::filesystem::path& program);

/// Whether an entry starts anything at login: it has a "[Desktop Entry]" group whose "Hidden"
/// is not true and whose "X-GNOME-Autostart-enabled" is not false.
bool isEnabled(std::string_view text);

} // namespace AutostartEntry

} // namespace grubin
