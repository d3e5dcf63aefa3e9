#pragma once

// The Trash the benchmarks measure and empty: 100,000 files in 1,000 top-level entries (900
// folders three levels deep and 100 files), each entry with its .trashinfo file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace grubin::bench {

inline constexpr int topLevelFolders = 900;
inline constexpr int topLevelFiles = 100;
inline constexpr int levelsPerFolder = 3;
inline constexpr int filesPerLevel = 37; // 900 folders × 3 levels × 37 + 100 = 100,000 files

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline void writeTrashInfo(const std::filesystem::path& info, const std::string& name, int index) {
    char date[32];
    std::snprintf(date, sizeof date, "2024-%02d-%02dT%02d:%02d:%02d", 1 + index % 12, 1 + index % 28, index % 24,
                  index % 60, (index * 7) % 60);
    writeFile(info / (name + ".trashinfo"),
              "[Trash Info]\nPath=/home/someone/Documents/" + name + "\nDeletionDate=" + date + "\n");
}

/// Writes the Trash into `trash` (its files and info folders).
inline void generateTrash(const std::filesystem::path& trash) {
    const auto files = trash / "files";
    const auto info = trash / "info";
    std::filesystem::create_directories(files);
    std::filesystem::create_directories(info);
    const std::string content(100 + 1, 'x');
    for (int folder = 0; folder < topLevelFolders; ++folder) {
        const std::string name = "folder-" + std::to_string(folder);
        std::filesystem::path level = files / name;
        for (int depth = 0; depth < levelsPerFolder; ++depth) {
            std::filesystem::create_directories(level);
            for (int file = 0; file < filesPerLevel; ++file) writeFile(level / ("file-" + std::to_string(file) + ".txt"), content);
            level /= "nested";
        }
        writeTrashInfo(info, name, folder);
    }
    for (int file = 0; file < topLevelFiles; ++file) {
        const std::string name = "file-" + std::to_string(file) + ".dat";
        writeFile(files / name, std::string(static_cast<std::size_t>(1000 * (file + 1)), 'y'));
        writeTrashInfo(info, name, file);
    }
}

} // namespace grubin::bench
