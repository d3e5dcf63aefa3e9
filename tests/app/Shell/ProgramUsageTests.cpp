/*
 * Checks the command-line handling in ProgramUsage. runIfRequested answers a help or version
 * switch found anywhere after the program path: it writes to the output stream and returns status
 * 0. It refuses an unrecognized option with status 2 and the usage on the error stream. Otherwise
 * it returns no status and writes nothing. unknownOption and displayName are checked against the
 * same kind of argument vectors. A final test ties the usage text to the links and render modes,
 * and the version line to the ProductVersion build. Each row gets fresh streams, so one row's
 * output cannot reach the next.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Shell/ProgramUsage.hpp"
#include "UI/Sections/ProductVersion.hpp"

namespace grubin {
namespace {

TEST(ProgramUsage, HelpOrVersionIsAnsweredWhereverItStandsAndNothingElseIs) {
    const std::string usage = ProgramUsage::usageText();
    // The version answer is the version line followed by one newline.
    const std::string version = ProgramUsage::versionLine() + "\n";
    struct Case {
        std::vector<std::string> arguments;
        // nullopt means runIfRequested must return no status and write nothing; a string is the
        // exact text expected on the output stream.
        std::optional<std::string> written;
    };
    // The first argument is always skipped as the program's path, so {"--help"} asks nothing, and
    // an empty vector must be handled without reading past its end. With --version before --help
    // the version is written, and an unknown option before --help still yields the usage with
    // nothing on the error stream.
    const Case cases[] = {
        {{"grubin"}, std::nullopt},
        {{"grubin", "grubin://pause", "--launched-at-login"}, std::nullopt},
        {{"grubin", "--help"}, usage},
        {{"grubin", "grubin://pause", "-h"}, usage},
        {{"grubin", "--version"}, version},
        {{"grubin", "--version", "--help"}, version},
        {{"grubin", "--bogus", "--help"}, usage},
        {{"--help"}, std::nullopt}, // the program's own path
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream errors;
        const std::optional<int> status = ProgramUsage::runIfRequested(c.arguments, out, errors);
        EXPECT_EQ(status.has_value(), c.written.has_value()) << ::testing::PrintToString(c.arguments);
        // A help or version answer always returns 0; value_or(0) lets the rows with no status pass
        // this check too.
        EXPECT_EQ(status.value_or(0), 0);
        EXPECT_EQ(out.str(), c.written.value_or("")) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(errors.str(), "");
    }
}

TEST(ProgramUsage, AnOptionItDoesNotTakeIsRefusedOnOneLineWithTheUsage) {
    struct Case {
        std::vector<std::string> arguments;
        // The first argument unknownOption should report, or nullopt when every argument is
        // accepted.
        std::optional<std::string> refused;
    };
    // "-x" before "--bogus" shows that the first unknown argument is the one reported.
    // "--help=all" is not the help switch. A word after a switch that takes one passes. Qt's
    // options pass with one dash or two, with the value attached or following. "-displays" is not
    // "-display". A lone "-", a plain argument and anything after "--" all pass.
    const Case cases[] = {
        {{"grubin", "--bogus"}, "--bogus"},
        {{"grubin", "grubin://pause", "-x", "--bogus"}, "-x"},
        {{"grubin", "--launched-at-login", "--help=all"}, "--help=all"},
        {{"grubin", "--render-sprites", "-folder", "--verbose"}, "--verbose"},
        // The links, the documented switches and what they take pass.
        {{"grubin", "grubin://open-house?seconds=60", "--launched-at-login", "GRUBIN://resume"}, std::nullopt},
        {{"grubin", "--render-assets", "-icons", "-background.png"}, std::nullopt},
        {{"grubin", "--render-specimens", "out"}, std::nullopt},
        {{"grubin", "-session", "10d2f1-restart"}, std::nullopt},
        // Qt's own options, with one dash or two, and what they take.
        {{"grubin", "-display", ":1", "-style", "fusion", "-reverse", "grubin://pause"}, std::nullopt},
        {{"grubin", "--display", ":1", "-style=fusion", "--platform", "xcb", "-qwindowtitle", "-x"}, std::nullopt},
        {{"grubin", "-stylesheet=a.qss", "-qmljsdebugger=port:1234", "-geometry", "800x600", "-widgetcount"}, std::nullopt},
        {{"grubin", "-display", ":1", "-displays"}, "-displays"},
        {{"grubin", "-", "file:///home/user/notes.txt"}, std::nullopt},
        {{"grubin", "--", "--bogus"}, std::nullopt},
        {{"--bogus"}, std::nullopt}, // the program's own path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(ProgramUsage::unknownOption(c.arguments), c.refused);
        std::ostringstream out;
        std::ostringstream errors;
        const std::optional<int> status = ProgramUsage::runIfRequested(c.arguments, out, errors);
        // Nothing goes to the output stream here, whether or not the arguments are refused.
        EXPECT_EQ(out.str(), "");
        if (!c.refused) {
            EXPECT_EQ(status, std::nullopt);
            EXPECT_EQ(errors.str(), "");
            continue;
        }
        EXPECT_EQ(status, ProgramUsage::unknownOptionStatus);
        // The refusal is one line with the argument in single quotes, followed directly by the
        // full usage text.
        EXPECT_EQ(errors.str(), "grubin: unrecognized option '" + *c.refused + "'\n" + ProgramUsage::usageText());
    }
    EXPECT_EQ(ProgramUsage::unknownOptionStatus, 2);
}

TEST(ProgramUsage, TheDisplayIsTheLastOneDisplayNames) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> display;
    };
    // The rows show that the value after the last -display or --display wins. A "-display" that is
    // itself the value of -qwindowtitle names nothing, as does one with no value after it, one
    // after "--", or one that is the program path.
    const Case cases[] = {
        {{"grubin"}, std::nullopt},
        {{"grubin", "-display", ":1"}, ":1"},
        {{"grubin", "--display", "host:2.0", "grubin://pause"}, "host:2.0"},
        {{"grubin", "-display", ":1", "-display", ":2"}, ":2"},
        // A value of another option, a dangling name and what follows "--" name nothing.
        {{"grubin", "-qwindowtitle", "-display", ":1"}, std::nullopt},
        {{"grubin", "-display"}, std::nullopt},
        {{"grubin", "--", "-display", ":1"}, std::nullopt},
        {{"-display", ":1"}, std::nullopt}, // the program's own path
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramUsage::displayName(c.arguments), c.display) << ::testing::PrintToString(c.arguments);
    }
}

TEST(ProgramUsage, TheUsageNamesTheLinksTheRenderModesAndTheVersionItsBuild) {
    const std::string usage = ProgramUsage::usageText();
    // find only checks that each string appears somewhere in the usage, not where or in what
    // order.
    for (const char* named : {"grubin://pause", "grubin://resume", "grubin://open-house", "grubin://try?guest=", "gourd",
                              "grubin://show", "stagBeetle", "pestControl", "--render-sprites", "--render-specimens",
                              "--render-ui", "--render-assets", "--launched-at-login", "--version"})
        EXPECT_NE(usage.find(named), std::string::npos) << named;
    const ProductVersion version = ProductVersion::current();
    // The line has the form "Grubin <version> (<build>)", both taken from
    // ProductVersion::current().
    EXPECT_EQ(ProgramUsage::versionLine(), "Grubin " + version.version + " (" + version.build + ")");
}

} // namespace
} // namespace grubin
