#include <gtest/gtest.h>

#include <sstream>

#include "Shell/ProgramUsage.hpp"
#include "UI/Sections/ProductVersion.hpp"

namespace grubin {
namespace {

TEST(ProgramUsage, HelpOrVersionIsAnsweredWhereverItStandsAndNothingElseIs) {
    const std::string usage = ProgramUsage::usageText();
    const std::string version = ProgramUsage::versionLine() + "\n";
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> written;
    };
    const Case cases[] = {
        {{"grubin"}, std::nullopt},
        {{"grubin", "grubin://pause", "--launched-at-login"}, std::nullopt},
        {{"grubin", "--help"}, usage},
        {{"grubin", "grubin://pause", "-h"}, usage},
        {{"grubin", "--version"}, version},
        {{"grubin", "--version", "--help"}, version},
        {{"--help"}, std::nullopt}, // the program's own path
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        const std::optional<int> status = ProgramUsage::runIfRequested(c.arguments, out);
        EXPECT_EQ(status.has_value(), c.written.has_value()) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(status.value_or(0), 0);
        EXPECT_EQ(out.str(), c.written.value_or("")) << ::testing::PrintToString(c.arguments);
    }
}

TEST(ProgramUsage, TheUsageNamesTheLinksTheRenderModesAndTheVersionItsBuild) {
    const std::string usage = ProgramUsage::usageText();
    for (const char* named : {"grubin://pause", "grubin://resume", "grubin://open-house", "grubin://try?guest=", "gourd",
                              "grubin://show", "stagBeetle", "pestControl", "--render-sprites", "--render-specimens",
                              "--render-ui", "--render-assets", "--launched-at-login", "--version"})
        EXPECT_NE(usage.find(named), std::string::npos) << named;
    const ProductVersion version = ProductVersion::current();
    EXPECT_EQ(ProgramUsage::versionLine(), "Grubin " + version.version + " (" + version.build + ")");
}

} // namespace
} // namespace grubin
