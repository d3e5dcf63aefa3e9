/*
 * Packs a directory's entries into one reused byte buffer and walks them back by position.
 */
#include "Trash/DirectoryListing.hpp"

#include <cstring>

namespace grubin {

std::error_code DirectoryListing::read(int fd, std::span<char> scratch) {
    // clear keeps the capacity, so the buffer is reused.
    packed_.clear();
    return forEachListedEntry(fd, scratch, [this](const char* name, unsigned char type) {
        const std::size_t length = std::strlen(name);
        const std::size_t start = packed_.size();
        // Two extra bytes, for the type and the terminator: "ab" takes four, and the next entry
        // starts four bytes on.
        packed_.resize(start + length + 2);
        packed_[start] = static_cast<char>(type);
        std::memcpy(packed_.data() + start + 1, name, length + 1);
        return true;
    });
}

bool DirectoryListing::next(std::size_t& position, Entry& entry) const {
    if (position >= packed_.size()) return false;
    entry.type = static_cast<unsigned char>(packed_[position]);
    entry.name = packed_.data() + position + 1;
    position += std::strlen(entry.name) + 2;
    return true;
}

} // namespace grubin
