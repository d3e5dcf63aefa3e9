/*
 * Tests `InstanceMessage`, the one message a later copy sends the running copy. The tests cover
 * how command-line arguments become an `Open` with links or a bare `Reopen`, and that `encode` and
 * `decode` round-trip. They also check that `decode` takes only an object with exactly one of
 * `"reopen": true` or `"open":` an array of strings, that the size limit holds, and that
 * `InstanceMessageReader` builds a message up from pieces.
 */
#include <gtest/gtest.h>

#include "Model/InstanceMessage.hpp"

namespace grubin {
namespace {

using Open = InstanceMessage::Open;
using Reopen = InstanceMessage::Reopen;

// Only arguments after the first that use the grubin scheme count as links, matched without regard
// to case and kept in order. Other schemes and flags are dropped, and when no link remains the
// message is `Reopen`.
TEST(InstanceMessage, ASecondCopySendsItsOwnLinksInOrderElseAReopen) {
    struct Case {
        std::vector<std::string> arguments;
        InstanceMessage expected;
    };
    const Case cases[] = {
        {{"grubin"}, {Reopen{}}},
        {{"grubin", "--launched-at-login"}, {Reopen{}}},
        {{"grubin", "grubin://pause?minutes=5", "other:thing", "GRUBIN:resume"},
         {Open{{"grubin://pause?minutes=5", "GRUBIN:resume"}}}},
        // The program path is never a link.
        {{"grubin:resume", "--launched-at-login"}, {Reopen{}}},
    };
    for (const auto& [arguments, expected] : cases) {
        // The last argument labels a failing case.
        EXPECT_EQ(InstanceMessage::forArguments(arguments), expected) << arguments.back();
    }
}

// The cases include an empty link list and a link ending in multi-byte UTF-8.
TEST(InstanceMessage, EveryMessageComesBackAsSent) {
    const InstanceMessage messages[] = {
        {Reopen{}},
        {Open{{}}},
        {Open{{"grubin://pause?minutes=5", "grubin:show?page=rules", "grubin:\xE2\x80\x94"}}},
    };
    for (const auto& message : messages) EXPECT_EQ(InstanceMessage::decode(message.encode()), message);
}

TEST(InstanceMessage, AnythingButOpenOrReopenIsRefusedWhole) {
    const std::string refused[] = {
        "",
        "reopen",
        "[]",
        R"({})",
        R"({"reopen":false})",
        R"({"reopen":1})",
        R"({"open":"grubin:resume"})",
        R"({"open":["grubin:resume", 5]})",
        R"({"open":["grubin:resume"],"reopen":true})",
        R"({"quit":true})",
        R"({"open":["grubin:resume"]} trailing)",
        "\xEF\xBB\xBF{\"reopen\":true}",
        "\xEF\xBB\xBF{\"open\":[\"grubin:resume\"]}",
        R"({"reopen":true,"reopen":true})",
        R"({"open":["grubin:pause"],"open":["grubin:resume"]})",
        R"({"open":[],"\u006fpen":["grubin:resume"]})",
        std::string(R"({"reopen":true})") + '\0',
        std::string(R"({"open":["grubin:resume"]})") + '\0' + R"({"quit":true})",
    };
    for (const auto& bytes : refused) EXPECT_EQ(InstanceMessage::decode(bytes), std::nullopt) << bytes;
}

TEST(InstanceMessage, NothingOverTheLimitIsSentOrTaken) {
    const std::string longLink = "grubin:resume?" + std::string(40 * 1024, 'a');
    // Encoding keeps whole links in order while they fit the limit. Here `"grubin:resume"` and one
    // 40 KiB link fit, and the second copy of that link is left out rather than cut short.
    const InstanceMessage message{Open{{"grubin:resume", longLink, longLink}}};
    const std::string bytes = message.encode();
    EXPECT_LE(bytes.size(), InstanceMessage::sizeLimit);
    EXPECT_EQ(InstanceMessage::decode(bytes), (InstanceMessage{Open{{"grubin:resume", longLink}}}));

    // A message over the limit is refused by `decode` itself, not just by the reader.
    const std::string tooLong = R"({"open":[")" + std::string(InstanceMessage::sizeLimit, 'a') + R"("]})";
    EXPECT_EQ(InstanceMessage::decode(tooLong), std::nullopt);

    InstanceMessageReader reader;
    EXPECT_TRUE(reader.append(R"({"open":[")"));
    // Once the appended total passes the limit, `append` returns false. The reader stays refused
    // for later appends, and `finish` gives nothing.
    EXPECT_FALSE(reader.append(std::string(InstanceMessage::sizeLimit, 'a')));
    EXPECT_FALSE(reader.append(R"("]})"));
    EXPECT_TRUE(reader.isRefused());
    EXPECT_EQ(reader.finish(), std::nullopt);
}

TEST(InstanceMessage, TheReaderJoinsAMessageArrivingInPieces) {
    const std::string bytes = InstanceMessage{Open{{"grubin:resume"}}}.encode();
    InstanceMessageReader reader;
    // Each single byte is accepted on its own, so a message need not arrive in one read.
    for (char byte : bytes) ASSERT_TRUE(reader.append(std::string_view(&byte, 1)));
    EXPECT_EQ(reader.finish(), (InstanceMessage{Open{{"grubin:resume"}}}));
}

} // namespace
} // namespace grubin
