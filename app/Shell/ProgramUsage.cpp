/*
 * Reads the command line before Qt does. It prints help or the version, rejects options the
 * program does not take, and picks out the X display named with -display. Two tables list the
 * program's own options and Qt's options, each with how many following arguments belong to it. The
 * scanners use these counts to step over operands, so a value such as a folder name is never
 * mistaken for an option or a link. `runIfRequested` returns a status when the process should end
 * at once, and nothing when it should go on.
 */
#include "Shell/ProgramUsage.hpp"

#include <algorithm>
#include <string_view>

#include "Model/AppLaunch.hpp"
#include "Model/MainSection.hpp"
#include "Models/InsectSpecies.hpp"
#include "UI/Sections/ProductVersion.hpp"

namespace grubin::ProgramUsage {

namespace {

/// An option the program takes, and how many arguments after it are its own.
struct KnownOption {
    // operands counts the arguments after the option that belong to it and are skipped while
    // scanning; a flag has zero.
    std::string_view name;
    int operands = 0;
};

// Checked first and exactly as written, so "--help" matches here and is never stripped to "-help".
constexpr KnownOption ownOptions[] = {
    {"--help"}, {"-h"}, {"--version"}, {AppLaunch::launchedAtLoginArgument},
    {"--render-sprites", 1}, {"--render-specimens", 1}, {"--render-ui", 1}, {"--render-assets", 2},
};

/// The options every Qt program takes (QApplication's and QGuiApplication's, and X11's display
/// and geometry), which Qt reads itself; each is also taken with two dashes. A session manager
/// restarts the program with "-session" and the session's name.
constexpr KnownOption qtOptions[] = {
    {"-platform", 1}, {"-platformpluginpath", 1}, {"-platformtheme", 1}, {"-plugin", 1},
    {"-qwindowgeometry", 1}, {"-qwindowicon", 1}, {"-qwindowtitle", 1}, {"-reverse"}, {"-session", 1},
    {"-display", 1}, {"-geometry", 1}, {"-style", 1}, {"-stylesheet", 1}, {"-widgetcount"},
};

/// Qt's options written with their value after '=' ("-style=fusion").
constexpr std::string_view qtValuedOptions[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

/// Qt reads "--name" as "-name".
std::string_view asQtWrites(std::string_view argument) {
    // Only one dash is dropped: "--display" becomes "-display", and "-display" stays as it is.
    return argument.starts_with("--") ? argument.substr(1) : argument;
}

/// How many of the arguments after `argument` are its own; none when the program does not take it.
std::optional<int> operandsOf(std::string_view argument) {
    for (const KnownOption& option : ownOptions) {
        if (option.name == argument) return option.operands;
    }
    // Qt's options are compared after asQtWrites, so "-session" and "--session" both take one
    // operand. A valued form such as "--style=fusion" matches a prefix and takes none.
    const std::string_view qtArgument = asQtWrites(argument);
    for (const KnownOption& option : qtOptions) {
        if (option.name == qtArgument) return option.operands;
    }
    for (const std::string_view prefix : qtValuedOptions) {
        if (qtArgument.starts_with(prefix)) return 0;
    }
    return std::nullopt;
}

// A lone "-" does not count as an option, so the scanners pass over it like a link.
bool isWrittenAsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

template <typename Enumeration>
std::string rawValues() {
    std::string list;
    for (const Enumeration value : EnumCases<Enumeration>::all) {
        if (!list.empty()) list += ", ";
        list += rawValue(value);
    }
    return list;
}

} // namespace

std::string usageText() {
    std::string text;
    text += "Usage: grubin [" + std::string(AppLaunch::launchedAtLoginArgument) + "] [LINK...]\n";
    text += "       grubin --render-sprites FOLDER | --render-specimens FOLDER | --render-ui FOLDER\n";
    text += "       grubin --render-assets FOLDER FILE\n";
    text += "       grubin --help | --version\n";
    text += "Qt's own options are taken too (-display NAME, -style STYLE, -reverse, ...).\n";
    text += "\n";
    text += "Shows the guests of your Trash on the X display of $DISPLAY. Started again while it\n";
    text += "runs, it hands its links to the running copy (or asks it to show its window) and ends.\n";
    text += "\n";
    text += "Links:\n";
    text += "  grubin://pause[?minutes=N | ?until=tomorrow]  pause (at most a week; no value: until resumed)\n";
    text += "  grubin://resume                               end a pause\n";
    text += "  grubin://toggle-pause                         pause, or end the pause\n";
    text += "  grubin://open-house[?seconds=N]               invite every guest for a while (10-600 s)\n";
    text += "  grubin://end-open-house                       end the open house\n";
    text += "  grubin://try?guest=SPECIES                    try one guest out\n";
    text += "  grubin://shoo | spray | fire | gourd          use a pest-control tool\n";
    text += "  grubin://show[?page=PAGE]                     open the main window on a page\n";
    // The species and page lists are built from the enumerations' cases, joined by ", ".
    text += "  SPECIES: " + rawValues<InsectSpecies>() + "\n";
    text += "  PAGE: " + rawValues<MainSection>() + "\n";
    text += "\n";
    text += "Render modes (need no display; each writes PNG files and ends):\n";
    text += "  --render-sprites FOLDER    a contact sheet of every species' sprites\n";
    text += "  --render-specimens FOLDER  a sheet of poses of every species\n";
    text += "  --render-ui FOLDER         draws nothing\n";
    text += "  --render-assets FOLDER FILE  the application icon set into FOLDER and the\n";
    text += "                             disk-image background into FILE\n";
    return text;
}

std::string versionLine() {
    const ProductVersion version = ProductVersion::current();
    return "Grubin " + version.version + " (" + version.build + ")";
}

std::optional<std::string> unknownOption(const std::vector<std::string>& arguments) {
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Everything after "--" is an operand, so scanning stops there and reports no unknown
        // option.
        if (argument == "--") return std::nullopt;
        if (!isWrittenAsOption(argument)) continue;
        const std::optional<int> operands = operandsOf(argument);
        if (!operands) return argument;
        // Operands are skipped even when they look like options. For ["grubin", "--render-assets",
        // "-x", "out.png", "--bogus"], index 1 takes two operands, the index goes to 3 and then 4,
        // and "--bogus" is returned; "-x" is never checked.
        index += static_cast<std::size_t>(*operands);
    }
    return std::nullopt;
}

std::optional<std::string> displayName(const std::vector<std::string>& arguments) {
    std::optional<std::string> named;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "--") break;
        if (!isWrittenAsOption(argument)) continue;
        const std::optional<int> operands = operandsOf(argument);
        // Scanning stops at an unknown option, because which of the arguments after it are
        // operands cannot be known.
        if (!operands) break;
        // "-display" and "--display" both count, and a later one wins: ["grubin", "-display",
        // ":1", "--display", ":2"] gives ":2". With no argument after it, nothing is taken.
        if (asQtWrites(argument) == "-display" && index + 1 < arguments.size()) named = arguments[index + 1];
        index += static_cast<std::size_t>(*operands);
    }
    return named;
}

std::optional<int> runIfRequested(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors) {
    if (arguments.empty()) return std::nullopt;
    // The first argument is the program's path.
    const auto asked = std::find_if(arguments.begin() + 1, arguments.end(), [](const std::string& argument) {
        return argument == "--help" || argument == "-h" || argument == "--version";
    });
    if (asked == arguments.end()) {
        const auto unknown = unknownOption(arguments);
        if (!unknown) return std::nullopt;
        errors << "grubin: unrecognized option '" << *unknown << "'\n" << usageText();
        errors.flush();
        // The message and the usage both go to errors.
        return unknownOptionStatus;
    }
    // The first of them found decides: "--version" prints the version line, and "--help" or "-h"
    // prints the usage.
    out << (*asked == "--version" ? versionLine() + "\n" : usageText());
    out.flush();
    // 0 when the text reached out, 1 when the stream is in a failed state after the flush.
    return out ? 0 : 1;
}

} // namespace grubin::ProgramUsage
