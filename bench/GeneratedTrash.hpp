#pragma once

// The Trash shapes the benchmarks measure and empty, each entry with its .trashinfo file:
//   nested  100,000 files in 1,000 top-level entries: 900 folders three levels deep and 100 files.
//   flat    any number of top-level files.
//   deep    1,000 top-level folders twelve levels deep.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace grubin::bench {

inline constexpr int nestedFolders = 900;
inline constexpr int nestedFiles = 100;
inline constexpr int nestedLevels = 3;
inline constexpr int nestedFilesPerLevel = 37;
inline constexpr int nestedFileCount = nestedFolders * nestedLevels * nestedFilesPerLevel + nestedFiles; // 100,000

inline constexpr int deepFolders = 1000;
inline constexpr int deepLevels = 12;
inline constexpr int deepFilesPerLevel = 3;

/// Writes `text` into a new file; a benchmark that cannot make its Trash stops.
inline void writeFile(const std::filesystem::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        std::exit(1);
    }
    ::close(fd);
}

/// The .trashinfo of the entry `name`, dated by `index` somewhere in 2024.
inline void writeTrashInfo(const std::filesystem::path& info, const std::string& name, int index) {
    char date[32];
    std::snprintf(date, sizeof date, "2024-%02d-%02dT%02d:%02d:%02d", 1 + index % 12, 1 + index % 28, index % 24,
                  index % 60, (index * 7) % 60);
    writeFile(info / (name + ".trashinfo"),
              "[Trash Info]\nPath=/home/someone/Documents/" + name + "\nDeletionDate=" + date + "\n");
}

/// Makes the Trash's files and info folders; answers the files folder.
inline std::filesystem::path makeTrashFolders(const std::filesystem::path& trash) {
    std::filesystem::create_directories(trash / "files");
    std::filesystem::create_directories(trash / "info");
    return trash / "files";
}

/// The nested shape in `trash`.
inline void generateNested(const std::filesystem::path& trash) {
    const auto files = makeTrashFolders(trash), info = trash / "info";
    const std::string content(101, 'x');
    for (int folder = 0; folder < nestedFolders; ++folder) {
        const std::string name = "folder-" + std::to_string(folder);
        std::filesystem::path level = files / name;
        for (int depth = 0; depth < nestedLevels; ++depth) {
            std::filesystem::create_directories(level);
            for (int file = 0; file < nestedFilesPerLevel; ++file) {
                writeFile(level / ("file-" + std::to_string(file) + ".txt"), content);
            }
            level /= "nested";
        }
        writeTrashInfo(info, name, folder);
    }
    for (int file = 0; file < nestedFiles; ++file) {
        const std::string name = "file-" + std::to_string(file) + ".dat";
        writeFile(files / name, std::string(static_cast<std::size_t>(1000 * (file + 1)), 'y'));
        writeTrashInfo(info, name, file);
    }
}

/// `count` top-level files of 200 bytes in `trash`.
inline void generateFlat(const std::filesystem::path& trash, int count) {
    const auto files = makeTrashFolders(trash), info = trash / "info";
    const std::string content(200, 'z');
    for (int file = 0; file < count; ++file) {
        const std::string name = "document-" + std::to_string(file) + ".txt";
        writeFile(files / name, content);
        writeTrashInfo(info, name, file);
    }
}

/// The deep shape in `trash`, three files of 50 bytes a level.
inline void generateDeep(const std::filesystem::path& trash) {
    const auto files = makeTrashFolders(trash), info = trash / "info";
    const std::string content(50, 'd');
    for (int folder = 0; folder < deepFolders; ++folder) {
        const std::string name = "project-" + std::to_string(folder);
        std::filesystem::path level = files / name;
        for (int depth = 0; depth < deepLevels; ++depth) {
            std::filesystem::create_directories(level);
            for (int file = 0; file < deepFilesPerLevel; ++file) writeFile(level / ("part-" + std::to_string(file)), content);
            level /= "level-" + std::to_string(depth + 1);
        }
        writeTrashInfo(info, name, folder);
    }
}

} // namespace grubin::bench
