/*
 * Checks fileUri: a relative path is first made absolute from the working folder, then every byte
 * other than an unreserved character or a slash becomes a percent escape with uppercase hex
 * digits.
 */
#include <gtest/gtest.h>

#include "Platform/System/FileUri.hpp"

namespace grubin {
namespace {

TEST(FileUri, EncodesEveryByteButUnreservedOnesAndSlashes) {
    const struct {
        std::string path;
        std::string uri;
    } cases[] = {
        {"/home/user/.local/share/Trash/files", "file:///home/user/.local/share/Trash/files"},
        {"/tmp/a b", "file:///tmp/a%20b"},
        {"/tmp/-rf", "file:///tmp/-rf"},
        {"/tmp/100%#?;&'\"$(x)`", "file:///tmp/100%25%23%3F%3B%26%27%22%24%28x%29%60"},
        {"/tmp/line\nbreak", "file:///tmp/line%0Abreak"},
        {"/tmp/caf\xc3\xa9", "file:///tmp/caf%C3%A9"},
        {"/tmp/not-utf8-\xff\xfe", "file:///tmp/not-utf8-%FF%FE"},
        {"/tmp/a~b_c.d", "file:///tmp/a~b_c.d"},
    };
    // The streamed path names the failing case.
    for (const auto& entry : cases) EXPECT_EQ(fileUri(entry.path), entry.uri) << entry.path;
}

TEST(FileUri, ARelativePathIsTakenFromTheWorkingFolder) {
    const auto uri = fileUri("relative name");
    EXPECT_TRUE(uri.starts_with("file:///")) << uri;
    EXPECT_TRUE(uri.ends_with("/relative%20name")) << uri;
}

} // namespace
} // namespace grubin
