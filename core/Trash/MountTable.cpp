/*
 * Parses mountinfo text into entries and turns them into the volumes a user would see. Each line
 * is split on spaces, and its fields before and after the lone "-" are taken by position, with
 * octal escapes in paths decoded. volumes() reads the text through the injected reader, drops
 * hidden mounts by file system type, hide option and system mount prefix, and keeps the first
 * mount of each device and root.
 */
#include "Trash/MountTable.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace grubin {
namespace {

constexpr std::array<std::string_view, 24> systemFileSystems{
    "proc",   "sysfs",      "devtmpfs",   "devpts",  "tmpfs",     "securityfs", "debugfs", "tracefs",
    "pstore", "bpf",        "mqueue",     "hugetlbfs", "configfs", "fusectl",   "autofs",  "binfmt_misc",
    "efivarfs", "squashfs", "overlay",    "nsfs",    "ramfs",     "rpc_pipefs", "cgroup",  "cgroup2",
};

constexpr std::array<std::string_view, 12> networkFileSystems{
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph", "glusterfs", "fuse.sshfs", "fuse.gvfsd-fuse", "davfs",
};

constexpr std::array<std::string_view, 6> systemMountPrefixes{"/proc", "/sys", "/dev", "/run", "/boot", "/snap"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool contains(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

/// The kernel writes space, tab, newline and backslash in mount paths as three octal digits.
std::string decodedField(std::string_view field) {
    std::string decoded;
    decoded.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A first digit of at most 3 keeps the value within one byte. For example, "\040" gives
        // 4*8 = 32, a space, and takes up four characters.
        const bool isEscape = field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
                              field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
                              field[i + 3] >= '0' && field[i + 3] <= '7';
        if (isEscape) {
            decoded.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            decoded.push_back(field[i]);
        }
    }
    return decoded;
}

// Always gives at least one part. Empty text gives one empty part, and a trailing separator gives
// a trailing empty part.
std::vector<std::string_view> splitted(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return parts;
        text.remove_prefix(end + 1);
    }
}

std::vector<std::string> options(std::string_view field) {
    std::vector<std::string> list;
    for (auto option : splitted(field, ',')) list.emplace_back(option);
    return list;
}

std::optional<unsigned> number(std::string_view text) {
    // At most nine digits keeps the value below 10^9, which fits an unsigned without overflow.
    if (text.empty() || text.size() > 9) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

/// "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue"
std::optional<MountInfoEntry> parsedLine(std::string_view line) {
    std::vector<std::string_view> fields;
    for (auto field : splitted(line, ' ')) {
        // Runs of spaces give empty parts, which are dropped so that field positions stay right.
        if (!field.empty()) fields.push_back(field);
    }
    const auto separator = std::find(fields.begin(), fields.end(), "-");
    // At least six fields must come before "-" (id, parent, device, root, mount point, options),
    // and the type and source must follow it. Super options are optional.
    if (separator == fields.end() || separator - fields.begin() < 6 || fields.end() - separator < 3) return std::nullopt;

    const auto device = splitted(fields[2], ':');
    if (device.size() != 2) return std::nullopt;
    const auto major = number(device[0]), minor = number(device[1]);
    if (!major || !minor) return std::nullopt;

    MountInfoEntry entry;
    entry.major = *major;
    entry.minor = *minor;
    entry.root = decodedField(fields[3]);
    entry.mountPoint = decodedField(fields[4]);
    entry.mountOptions = options(fields[5]);
    entry.fileSystemType = decodedField(separator[1]);
    entry.source = decodedField(separator[2]);
    if (fields.end() - separator > 3) entry.superOptions = options(separator[3]);
    // Lines whose mount point is not absolute are dropped, as are blank lines, which have no "-".
    if (entry.mountPoint.empty() || entry.mountPoint.front() != '/') return std::nullopt;
    return entry;
}

bool isUnder(std::string_view path, std::string_view folder) {
    // A match must end at a slash, so "/runner" is not under "/run".
    return path == folder || (path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
                              path[folder.size()] == '/');
}

bool isHidden(const MountInfoEntry& entry) {
    const auto& type = entry.fileSystemType;
    if (contains(systemFileSystems, type) || type.rfind("cgroup", 0) == 0) return true;
    if (contains(entry.mountOptions, "x-gvfs-hide") || contains(entry.superOptions, "x-gvfs-hide")) return true;
    // /run/media holds removable volumes and stays visible, although it lies under the hidden
    // /run.
    if (isUnder(entry.mountPoint, "/run/media")) return false;
    return std::any_of(systemMountPrefixes.begin(), systemMountPrefixes.end(),
                       [&](std::string_view prefix) { return isUnder(entry.mountPoint, prefix); });
}

std::string lastComponent(const std::string& mountPoint) {
    // Trailing slashes are trimmed first: "/media/u/DISK/" gives "DISK". The root "/" trims to
    // nothing and gives an empty name.
    const auto trimmed = mountPoint.substr(0, mountPoint.find_last_not_of('/') + 1);
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

} // namespace

std::vector<MountInfoEntry> parseMountInfo(std::string_view text) {
    std::vector<MountInfoEntry> entries;
    for (auto line : splitted(text, '\n')) {
        if (auto entry = parsedLine(line)) entries.push_back(std::move(*entry));
    }
    return entries;
}

MountTable MountTable::system() {
    return MountTable([]() -> std::optional<std::string> {
        std::ifstream file("/proc/self/mountinfo", std::ios::binary);
        // A file that can't be opened, or a read that fails badly, leaves the table unreadable
        // rather than empty.
        if (!file) return std::nullopt;
        std::ostringstream text;
        text << file.rdbuf();
        if (file.bad()) return std::nullopt;
        return text.str();
    });
}

MountTable MountTable::fromText(std::string text) {
    return MountTable([text = std::move(text)]() -> std::optional<std::string> { return text; });
}

std::optional<std::vector<MountedVolume>> MountTable::volumes() const {
    // A table built without a reader reads as unreadable.
    const auto text = reader_ ? reader_() : std::nullopt;
    if (!text) return std::nullopt;

    std::vector<MountedVolume> volumes;
    std::set<std::tuple<unsigned, unsigned, std::string>> seen;
    for (const auto& entry : parseMountInfo(*text)) {
        if (isHidden(entry)) continue;
        // A second mount of the same device and root shows the same folders again.
        if (!seen.emplace(entry.major, entry.minor, entry.root).second) continue;
        MountedVolume volume;
        volume.mountPoint = entry.mountPoint;
        volume.name = lastComponent(entry.mountPoint);
        volume.major = entry.major;
        volume.minor = entry.minor;
        volume.isRootFileSystem = entry.mountPoint == "/";
        volume.isReadOnly = contains(entry.mountOptions, "ro") || contains(entry.superOptions, "ro");
        // Matched exactly by type, so "fuse.sshfs" is network while other FUSE types count as
        // local.
        volume.isLocal = !contains(networkFileSystems, entry.fileSystemType);
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

} // namespace grubin
