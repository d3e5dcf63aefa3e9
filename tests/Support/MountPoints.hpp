#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace grubin::testing {

/// Whether a file system is mounted at `path` in this process's view, read from the mount table
/// alone: nothing under `path` is touched, so a mount whose daemon does not answer is no bother.
inline bool isMountPoint(const std::filesystem::path& path) {
    std::ifstream table("/proc/self/mountinfo");
    const std::string point = " " + path.string() + " ";
    for (std::string line; std::getline(table, line);) {
        if (line.find(point) != std::string::npos) return true;
    }
    return false;
}

} // namespace grubin::testing
