/*
 * Reads and parses .trashinfo files. Reading opens `<name>.trashinfo` through the info folder's
 * descriptor, accepts only a regular file within the size limit, and reads exactly as many bytes
 * as fstat reported. A stamp of inode, size and both times lets a caller read the file only if it
 * is still the state it stamped earlier. Parsing walks the text line by line: only the first
 * "[Trash Info]" group is read, it must hold exactly one DeletionDate, and the date must exist on
 * the calendar. localTimeConverter then turns those components into a Date.
 */
#include "Trash/TrashInfo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include "Foundation/FileDescriptor.hpp"

namespace grubin {
namespace {

constexpr std::string_view groupHeader = "[Trash Info]";
constexpr std::string_view deletionDateKey = "DeletionDate";

// Only spaces and tabs are trimmed. Any other whitespace stays in the key and makes it invalid.
std::string_view trimmedSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

/// A desktop-entry key: letters, digits and hyphens, optionally followed by a [locale].
bool isValidKey(std::string_view key) {
    const auto bracket = key.find('[');
    const auto name = key.substr(0, bracket);
    if (name.empty()) return false;
    for (char c : name) {
        if (!isKeyCharacter(c)) return false;
    }
    if (bracket == std::string_view::npos) return true;
    const auto locale = key.substr(bracket + 1);
    // The locale must end in its only bracket and hold at least one character. "Name[de]" passes,
    // while "Name[]" and "Name[a]b]" fail.
    return locale.size() >= 2 && locale.back() == ']' && locale.find_first_of("[]") == locale.size() - 1;
}

// The caller must keep position + count within the text, which parseDateTime ensures by checking
// the length first. Digits accumulate left to right, so "12" gives 1 and then 12.
std::optional<int> digits(std::string_view text, std::size_t position, std::size_t count) {
    int value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A year divisible by 100 is a leap year only when it is also divisible by 400. `month` must
    // be 1 to 12 to index the table.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

/// YYYY-MM-DDThh:mm:ss, nothing more and nothing less.
std::optional<DateComponents> parseDateTime(std::string_view text) {
    // A 'd' stands for any digit position; every other character must match literally.
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] != 'd' && text[i] != shape[i]) return std::nullopt;
    }
    const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // The month range is checked before daysInMonth is called, so the table index stays in range.
    // Day 29 of month 2 passes only in a leap year.
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month)) return std::nullopt;
    // Second 60 is refused.
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return DateComponents{.year = *year, .month = *month, .day = *day, .hour = *hour, .minute = *minute, .second = *second};
}

bool isIgnorable(std::string_view line) { return line.empty() || line.front() == '#'; }

} // namespace

LocalTimeConverter localTimeConverter(Calendar calendar) {
    // The calendar is captured by value, so the converter keeps its own copy.
    return [calendar](const DateComponents& local) {
        return calendar.makeDate(local.year, local.month, local.day, local.hour, local.minute, local.second);
    };
}

std::optional<DateComponents> parseTrashInfoDeletionDate(std::string_view text) {
    // A NUL byte anywhere rejects the whole text.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;

    bool inGroup = false;
    std::optional<DateComponents> date;
    bool sawDate = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is consumed whole, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // CRLF line endings are accepted.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (!inGroup) {
            if (isIgnorable(line)) continue;
            // The first line that is neither blank nor a comment must be exactly the header, with
            // no surrounding spaces.
            if (line != groupHeader) return std::nullopt;
            inGroup = true;
            continue;
        }
        if (isIgnorable(line)) continue;
        // Later groups are not checked at all, even when they are malformed.
        if (line.front() == '[') break; // the next group; only the first one counts
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const auto key = trimmedSpaces(line.substr(0, equals));
        if (!isValidKey(key)) return std::nullopt;
        // Other valid keys, Path among them, are skipped without their value being looked at.
        if (key != deletionDateKey) continue;
        // A second DeletionDate rejects the text, even when the first one was malformed.
        if (sawDate) return std::nullopt;
        sawDate = true;
        // A malformed value leaves `date` empty while parsing goes on, so a bad line further down
        // still rejects the text.
        date = parseDateTime(trimmedSpaces(line.substr(equals + 1)));
    }
    return date;
}

bool operator==(const TrashInfoStamp& lhs, const TrashInfoStamp& rhs) {
    // Compared field by field, because timespec has no operator==.
    return lhs.inode == rhs.inode && lhs.size == rhs.size && lhs.modified.tv_sec == rhs.modified.tv_sec &&
           lhs.modified.tv_nsec == rhs.modified.tv_nsec && lhs.changed.tv_sec == rhs.changed.tv_sec &&
           lhs.changed.tv_nsec == rhs.changed.tv_nsec;
}

namespace {

TrashInfoStamp infoStampOf(const struct stat& status) {
    return TrashInfoStamp{status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

/// `<entryName>.trashinfo`, built without touching the heap; false when no file can have that name.
bool infoFileName(std::string_view entryName, std::array<char, NAME_MAX + 1>& name) {
    // With NAME_MAX at 255 and the 10-character suffix, entry names longer than 245 bytes are
    // refused. The array keeps one byte spare for the terminator.
    if (entryName.size() + trashInfoSuffix.size() > NAME_MAX || entryName.find('\0') != std::string_view::npos) return false;
    std::memcpy(name.data(), entryName.data(), entryName.size());
    std::memcpy(name.data() + entryName.size(), trashInfoSuffix.data(), trashInfoSuffix.size());
    name[entryName.size() + trashInfoSuffix.size()] = '\0';
    return true;
}

/// Opens `<entryName>.trashinfo` for reading: whoever can write the info folder of a removable
/// volume chooses what stands there, so never follow a link, never wait on a pipe, and read only
/// a regular file of a sensible size.
FileDescriptor openTrashInfo(int infoFd, std::string_view entryName, struct stat& status) {
    std::array<char, NAME_MAX + 1> name;
    if (infoFd < 0 || !infoFileName(entryName, name)) return {};
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. O_NOFOLLOW makes a final link
    // fail to open.
    FileDescriptor file(::openat(infoFd, name.data(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) return {};
    // The negative-size test comes before the cast to size_t.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::size_t>(status.st_size) > trashInfoSizeLimit) {
        return {};
    }
    return file;
}

/// Reads the whole file of `expected` bytes into `text`; false when it holds more or less.
bool readExactly(int fd, std::size_t expected, std::string& text) {
    // One byte more than expected tells a file that grew meanwhile.
    text.resize(expected + 1);
    // `text` was sized one byte past `expected`, so a file that grew can fill that extra byte.
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t count = ::read(fd, text.data() + filled, text.size() - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
        // A regular file gives all it has in one read; a short one is its end.
        if (filled == expected) break;
    }
    // With 40 bytes expected, a read of 41 means the file grew, and reads of 30 and then 0 mean it
    // shrank; both are refused.
    if (filled != expected) return false;
    text.resize(filled);
    return true;
}

} // namespace

std::optional<TrashInfoStamp> trashInfoStamp(int infoFd, std::string_view entryName) {
    std::array<char, NAME_MAX + 1> name;
    if (infoFd < 0 || !infoFileName(entryName, name)) return std::nullopt;
    struct stat status {};
    // AT_SYMLINK_NOFOLLOW makes a link be examined itself, so it fails the regular-file test.
    if (::fstatat(infoFd, name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    return infoStampOf(status);
}

std::optional<std::string> readTrashInfo(int infoFd, std::string_view entryName, const TrashInfoStamp& stamp) {
    struct stat status {};
    const FileDescriptor file = openTrashInfo(infoFd, entryName, status);
    // The stamp is taken from the opened descriptor, so the text read belongs to the file that
    // matched, even if the name is replaced afterwards.
    if (!file.isOpen() || !(infoStampOf(status) == stamp)) return std::nullopt;
    std::string text;
    if (!readExactly(file.get(), static_cast<std::size_t>(status.st_size), text)) return std::nullopt;
    return text;
}

// On failure, `text` may be left holding a partial read.
std::optional<TrashInfoStamp> readTrashInfo(int infoFd, std::string_view entryName, std::string& text) {
    struct stat status {};
    const FileDescriptor file = openTrashInfo(infoFd, entryName, status);
    if (!file.isOpen() || !readExactly(file.get(), static_cast<std::size_t>(status.st_size), text)) return std::nullopt;
    // The stamp comes from the fstat made before reading.
    return infoStampOf(status);
}

} // namespace grubin
