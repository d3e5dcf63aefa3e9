#pragma once

#include <filesystem>
#include <string>

namespace grubin {

/// The "file://" URI of a local path, byte for byte: every byte but the unreserved ASCII
/// letters, digits, "-", ".", "_", "~" and the "/" separators is percent-encoded, so a name
/// with spaces, quotes, line breaks, "%", "#" or "?" or bytes that are not UTF-8 stays one
/// URI that names that very file. A relative path is taken from the working folder.
std::string fileUri(const std::filesystem::path& path);

} // namespace grubin
