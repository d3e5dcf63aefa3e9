/*
 * Builds and reads XDG autostart entries. execValue quotes a program path for Exec in two layers,
 * text wraps it in a fixed entry, and isEnabled scans an entry's lines for the keys that switch it
 * off.
 */
#include "Platform/System/AutostartEntry.hpp"

#include "Foundation/UnicodeText.hpp"

namespace grubin::AutostartEntry {
namespace {

// Trailing '\r' is stripped as well, so lines ending in CRLF compare equal to plain ones.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::string> execValue(const std::filesystem::path& program) {
    const std::string& path = program.native();
    if (!program.is_absolute() || !isValidUtf8(path)) return std::nullopt;
    // First layer, Exec quoting. Example: /a$b becomes "/a\$b" with quotes, and /x%y becomes
    // "/x%%y".
    std::string quoted = "\"";
    for (const char character : path) {
        if (character == '"' || character == '`' || character == '$' || character == '\\') quoted += '\\';
        quoted += character;
        if (character == '%') quoted += '%';
    }
    quoted += '"';
    std::string value;
    // Second layer, string-value escaping, which doubles the backslashes added above: "/a\$b" ends
    // as "/a\\$b".
    for (const char character : quoted) {
        switch (character) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        default: value += character; break;
        }
    }
    return value;
}

std::optional<std::string> text(const std::filesystem::path& program) {
    const auto exec = execValue(program);
    if (!exec) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Grubin\n"
           "Exec=" + *exec + "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool isEnabled(std::string_view text) {
    bool inEntry = false;
    bool hasEntry = false;
    bool enabled = true;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank lines and '#' comments are skipped.
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Any other group header switches inEntry off, so keys in later groups are ignored; a
            // repeated Desktop Entry group counts again.
            inEntry = line == "[Desktop Entry]";
            hasEntry = hasEntry || inEntry;
            continue;
        }
        if (!inEntry) continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const auto key = trimmed(line.substr(0, equals));
        const auto value = trimmed(line.substr(equals + 1));
        // Once disabled, a later Hidden=false cannot re-enable the entry.
        if (key == "Hidden" && value == "true") enabled = false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") enabled = false;
    }
    // Text with no Desktop Entry group, including empty text, is not enabled.
    return hasEntry && enabled;
}

} // namespace grubin::AutostartEntry
