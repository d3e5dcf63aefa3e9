/*
 * Checks the notice shown when a folder or web page cannot be opened: its message names the kind
 * of place, and its informative text quotes the location exactly as given, query string included.
 * After a language switch the same function returns its message in the new language.
 */
#include <gtest/gtest.h>

#include "Model/OpeningFailure.hpp"
#include "Support/FixedInterfaceLanguage.hpp"

namespace grubin {
namespace {

class OpeningFailure : public testing::FixedInterfaceLanguage {};

TEST_F(OpeningFailure, TheNoticeSaysWhatCouldNotBeOpenedAndWhere) {
    const struct {
        OpenedPlace place;
        const char* location;
        NoticeAlert notice;
    } cases[] = {
        {OpenedPlace::folder, "/home/ada/.local/share/Trash/files",
         {"The folder could not be opened.",
          "No program on this desktop could open /home/ada/.local/share/Trash/files."}},
        {OpenedPlace::webPage, "https://grubin.app/privacy.html?lang=en",
         {"The web page could not be opened.",
          "No program on this desktop could open https://grubin.app/privacy.html?lang=en."}},
    };
    for (const auto& c : cases) EXPECT_EQ(openingFailedNotice(c.place, c.location), c.notice) << c.location;
    // The switch applies to later calls without rebuilding anything. Only the message is compared
    // here.
    useLanguage(AppLanguage::russian, "ru_RU");
    EXPECT_EQ(openingFailedNotice(OpenedPlace::folder, "/tmp/x").message, "Не удалось открыть папку.");
}

} // namespace
} // namespace grubin
