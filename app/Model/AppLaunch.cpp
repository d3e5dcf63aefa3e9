/*
 * Handles launch details: whether the login-launch argument is present, whether the main window
 * opens at start, and incoming links, each either performed as a parsed automation command or
 * logged as one sanitised line. In that line printable ASCII and valid UTF-8 sequences are kept
 * and every other byte is written as a backslash-x hex escape.
 */
#include "Model/AppLaunch.hpp"

#include <algorithm>
#include <cstdio>

namespace grubin::AppLaunch {

namespace {

/// The length of the valid UTF-8 sequence starting `text`, or 0.
std::size_t utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    // Narrowing the second byte's range for E0, ED, F0 and F4 rejects overlong forms, UTF-16
    // surrogates and code points above U+10FFFF.
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut short, for example by the length limit in ignoredLinkLine, counts as invalid,
    // so its bytes are escaped one by one.
    if (text.size() < length) return 0;
    for (std::size_t index = 1; index < length; ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        const unsigned char low = index == 1 ? secondLow : 0x80;
        const unsigned char high = index == 1 ? secondHigh : 0xBF;
        if (byte < low || byte > high) return 0;
    }
    return length;
}

void appendEscaped(std::string& line, unsigned char byte) {
    char escaped[5];
    // Five chars fit backslash, x, two hex digits and the terminator; byte 0x1B becomes \x1B.
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    line += escaped;
}

} // namespace

bool wasLaunchedAtLogin(const std::vector<std::string>& arguments) {
    return std::find(arguments.begin(), arguments.end(), launchedAtLoginArgument) != arguments.end();
}

bool showsMainWindowAtStart(const AppSettings& settings, bool launchedAtLogin, bool hasTrayHost) {
    // Until onboarding is done the window always shows; afterwards only on a manual launch without
    // an enabled, hosted tray icon.
    if (!settings.general.hasCompletedOnboarding) return true;
    return !launchedAtLogin && !(settings.general.showMenuBarIcon && hasTrayHost);
}

std::string ignoredLinkLine(std::string_view link) {
    std::string line = "Grubin: ignored link ";
    std::string_view rest = link.substr(0, loggedLinkLimit);
    while (!rest.empty()) {
        const auto byte = static_cast<unsigned char>(rest[0]);
        if (byte >= 0x20 && byte < 0x7F) {
            line += rest[0];
            rest.remove_prefix(1);
            continue;
        }
        // Bytes below 0x80 that reach here are control characters or DEL, so they are escaped.
        const std::size_t sequence = byte >= 0x80 ? utf8SequenceLength(rest) : 0;
        if (sequence > 0) {
            line.append(rest.substr(0, sequence));
            rest.remove_prefix(sequence);
            continue;
        }
        appendEscaped(line, byte);
        rest.remove_prefix(1);
    }
    return line;
}

void handleLinks(const std::vector<std::string>& links, const std::function<void(const AutomationCommand&)>& perform,
                 const std::function<void(const std::string& line)>& log) {
    for (const auto& link : links) {
        // Links are handled in order; one that fails to parse is only logged and does not stop the
        // rest.
        if (const auto command = AutomationCommand::parse(link)) {
            perform(*command);
        } else {
            log(ignoredLinkLine(link));
        }
    }
}

} // namespace grubin::AppLaunch
