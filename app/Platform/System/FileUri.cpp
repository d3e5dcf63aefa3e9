/*
 * Turns a path into a file URI by making it absolute and percent-encoding every byte outside a
 * small ASCII set.
 */
#include "Platform/System/FileUri.hpp"

#include <system_error>

namespace grubin {
namespace {

bool isKeptAsIs(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
}

} // namespace

std::string fileUri(const std::filesystem::path& path) {
    std::filesystem::path absolute = path;
    if (!absolute.is_absolute()) {
        std::error_code error;
        absolute = std::filesystem::absolute(path, error);
        // When the working folder cannot be found, the path is rooted at "/": "x" becomes "/x".
        if (error) absolute = std::filesystem::path("/") / path;
    }
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char character : absolute.native()) {
        const auto byte = static_cast<unsigned char>(character);
        if (isKeptAsIs(byte)) {
            uri += character;
        } else {
            // Each other byte becomes "%" and two uppercase hex digits: 0xE9 gives "%E9", a space
            // "%20".
            uri += '%';
            uri += hexDigits[byte >> 4];
            uri += hexDigits[byte & 0x0F];
        }
    }
    return uri;
}

} // namespace grubin
