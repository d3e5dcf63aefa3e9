#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Support/Eventually.hpp"
#include "Support/MountPoints.hpp"
#include "Support/SpawnedProgram.hpp"
#include "Support/TestProgram.hpp"

namespace grubin::testing {

/// An ext4 file system in an image file, mounted through a loop device at `mountPoint`, as a USB
/// stick is: a volume of its own, with its own device number and inodes, that can be taken out
/// and put back. Needs mkfs.ext4 (e2fsprogs), loop devices and the right to mount: where one is
/// missing, `unavailable` says which, for a GTEST_SKIP. Mount it in a private mount namespace
/// (each test process has one, PrivateMounts.cpp) so that no other process comes across it; the
/// loop device is let go with the mount, so a test that ends badly leaves none behind.
class LoopStick {
public:
    static constexpr std::uintmax_t defaultSize = 16 * 1024 * 1024;

    /// Makes `image` (`size` bytes, label `label`) holding a copy of the folder `contents`: files,
    /// folders, their owners and modes, the top folder's too (mkfs.ext4 adds lost+found, as on any
    /// ext4 stick). Mounts it at `mountPoint`, made when missing. What the tools say goes to a
    /// log beside the image. With `madeAt` (Unix seconds), everything mkfs.ext4 makes dates from
    /// then, birth times too: two sticks made alike then have folders alike, and only their UUIDs
    /// tell them apart.
    LoopStick(std::filesystem::path image, const std::filesystem::path& contents, std::filesystem::path mountPoint,
              const std::string& label = "STICK", std::uintmax_t size = defaultSize,
              std::optional<std::int64_t> madeAt = std::nullopt)
        : image_(std::move(image)), mountPoint_(std::move(mountPoint)), log_(image_.string() + ".log") {
        const std::string mkfs = systemProgram("mkfs.ext4");
        if (mkfs.empty()) {
            unavailable_ = "no mkfs.ext4 (e2fsprogs)";
            return;
        }
        if (!std::filesystem::exists("/dev/loop-control")) {
            unavailable_ = "no loop devices (/dev/loop-control)";
            return;
        }
        std::error_code error;
        std::filesystem::create_directories(mountPoint_, error);
        // As the mount table names it.
        if (auto named = std::filesystem::weakly_canonical(mountPoint_, error); !error) mountPoint_ = std::move(named);
        { std::ofstream file(image_, std::ios::binary | std::ios::trunc); }
        std::filesystem::resize_file(image_, size, error);
        if (error) {
            unavailable_ = "could not make the image " + image_.string() + ": " + error.message();
            return;
        }
        std::map<std::string, std::string> clock;
        if (madeAt) clock["E2FSPROGS_FAKE_TIME"] = std::to_string(*madeAt);
        if (!run(mkfs, {"-q", "-F", "-L", label, "-d", contents.string(), image_.string()}, clock)) {
            unavailable_ = "mkfs.ext4 failed: " + lastLogLine();
            return;
        }
        mount();
        if (!isMounted()) {
            unavailable_ = "could not mount through a loop device: " + lastLogLine();
            return;
        }
        // mkfs.ext4 copies what is in the folder, not the folder's own owner and mode.
        struct stat top {};
        if (::stat(contents.c_str(), &top) == 0) {
            if (::chown(mountPoint_.c_str(), top.st_uid, top.st_gid) != 0 ||
                ::chmod(mountPoint_.c_str(), top.st_mode & 07777) != 0) {
                unavailable_ = "could not give the top folder its owner and mode";
            }
        }
    }

    ~LoopStick() { unmount(); }
    LoopStick(const LoopStick&) = delete;
    LoopStick& operator=(const LoopStick&) = delete;

    /// Why no stick could be made here; empty when it was.
    const std::string& unavailable() const { return unavailable_; }

    const std::filesystem::path& mountPoint() const { return mountPoint_; }
    bool isMounted() const { return isMountPoint(mountPoint_); }

    /// Takes the stick out: unmounts it, and the loop device goes with the mount (the "loop"
    /// option has it cleared automatically) before this returns, so that the stick put in next
    /// may be given the same device number, as the next USB stick is given the same /dev/sdb.
    /// Should something under it still be open, it is detached at once all the same, and the
    /// device goes once that lets go.
    void unmount() {
        if (!isMounted()) return;
        const std::filesystem::path backing = "/sys/block/" + loopDevice() + "/loop/backing_file";
        const std::string before = firstLine(backing);
        const std::string program = systemProgram("umount");
        if (!run(program, {mountPoint_.string()})) {
            run(program, {"-l", mountPoint_.string()});
            return;
        }
        // The kernel clears the device a moment after the last user let it go.
        eventually([&] { return before.empty() || firstLine(backing) != before; });
    }

    /// Puts the stick back in, at the same place; each mount takes a loop device of its own.
    void mount() {
        if (isMounted() || !std::filesystem::exists(image_)) return;
        run(systemProgram("mount"), {"-o", "loop,nosuid,nodev", image_.string(), mountPoint_.string()});
    }

private:
    /// The tools live in sbin folders, which a normal user's PATH may lack.
    static std::string systemProgram(const std::string& name) {
        std::string file = programFile(name);
        for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
            if (!file.empty()) break;
            if (::access((folder + name).c_str(), X_OK) == 0) file = folder + name;
        }
        return file;
    }

    bool run(const std::string& program, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment = {}) const {
        if (program.empty()) return false;
        SpawnedProgram tool(program, arguments, environment, log_);
        return tool.exitStatus() == 0;
    }

    /// The loop device mounted at the mount point ("loop0"), from the mount table.
    std::string loopDevice() const {
        std::ifstream table("/proc/self/mountinfo");
        for (std::string line; std::getline(table, line);) {
            std::istringstream fields(line);
            std::string field, point, type, source;
            for (int index = 0; index < 5 && fields >> field; ++index) {
                if (index == 4) point = field;
            }
            while (fields >> field && field != "-") {
            }
            fields >> type >> source;
            if (point == mountPoint_.string() && source.rfind("/dev/loop", 0) == 0) return source.substr(5);
        }
        return {};
    }

    static std::string firstLine(const std::filesystem::path& file) {
        std::ifstream stream(file);
        std::string line;
        std::getline(stream, line);
        return line;
    }

    std::string lastLogLine() const {
        std::ifstream log(log_);
        std::string last = "see " + log_.string();
        for (std::string line; std::getline(log, line);) {
            if (!line.empty()) last = line;
        }
        return last;
    }

    std::filesystem::path image_;
    std::filesystem::path mountPoint_;
    std::filesystem::path log_;
    std::string unavailable_;
};

} // namespace grubin::testing
