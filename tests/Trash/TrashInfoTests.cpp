/*
 * Tests how trash .trashinfo files are read. parseTrashInfoDeletionDate must accept only a first
 * [Trash Info] group with a single DeletionDate in strict YYYY-MM-DDThh:mm:ss form that names a
 * real calendar time. deletionDate must read that file relative to an info-folder descriptor and
 * convert the date as local time. It must refuse links, pipes, folders and files over the size
 * limit. A stamp from trashInfoStamp must make readTrashInfo refuse a file rewritten since.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "Foundation/FileDescriptor.hpp"
#include "Trash/TrashEntryDate.hpp"
#include "Trash/TrashInfo.hpp"
#include "TrashTestSupport.hpp"

namespace grubin {
namespace {

using testing::TemporaryFolder;

TEST(TrashInfo, ParsesOnlyWellFormedDeletionDates) {
    const auto at = [](int year, int month, int day, int hour, int minute, int second) {
        return DateComponents{.year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second};
    };
    const auto date = at(2004, 8, 31, 22, 32, 8);
    struct Case {
        const char* text;
        std::optional<DateComponents> expected;
    };
    // Accepted: CRLF endings, comments, blank lines, spaces around "=", localized keys, later
    // groups and a 2024 leap day. Refused: no date, no group or [Trash Info] not first, a repeated
    // key, a line without "=", a key with a space, a space separator, zone or fraction suffixes,
    // short or signed fields, impossible dates and times including second 60, year 0, and empty
    // text.
    const Case cases[] = {
        {"[Trash Info]\nPath=foo/bar\nDeletionDate=2004-08-31T22:32:08\n", date},
        {"[Trash Info]\r\nDeletionDate=2004-08-31T22:32:08\r\n", date},
        {"# made by hand\n\n[Trash Info]\n# note\nDeletionDate = 2004-08-31T22:32:08", date},
        {"[Trash Info]\nName[de]=x\nDeletionDate=2004-08-31T22:32:08\n[Other]\nDeletionDate=bad\n", date},
        {"[Trash Info]\nDeletionDate=2024-02-29T00:00:00\n", at(2024, 2, 29, 0, 0, 0)},
        {"[Trash Info]\nPath=only\n", std::nullopt},
        {"DeletionDate=2004-08-31T22:32:08\n", std::nullopt},
        {"[Other]\n[Trash Info]\nDeletionDate=2004-08-31T22:32:08\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2004-08-31T22:32:08\nDeletionDate=2004-08-31T22:32:08\n", std::nullopt},
        {"[Trash Info]\nnot a key line\nDeletionDate=2004-08-31T22:32:08\n", std::nullopt},
        {"[Trash Info]\nBad Key=1\nDeletionDate=2004-08-31T22:32:08\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2004-08-31 22:32:08\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2004-08-31T22:32:08Z\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2004-08-31T22:32:08.5\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2004-8-31T22:32:08\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=+004-08-31T22:32:08\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2023-02-29T00:00:00\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2004-13-01T00:00:00\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2004-04-31T00:00:00\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2004-08-31T24:00:00\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2004-08-31T23:60:00\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2004-08-31T23:59:60\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=0000-01-01T00:00:00\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseTrashInfoDeletionDate(c.text), c.expected) << c.text;

    // The 47 bytes are the 46 of a valid file plus a trailing NUL, which must make the text
    // refused.
    const std::string withNul("[Trash Info]\nDeletionDate=2004-08-31T22:32:08\n\0", 47);
    EXPECT_EQ(parseTrashInfoDeletionDate(withNul), std::nullopt);
}

class TrashInfoFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::makeFolder(folder / "info");
        // This is an O_PATH handle to the info folder, and entries are found by name relative to
        // it.
        info = FileDescriptor(::open((folder / "info").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(info.isOpen());
    }
    // Entry names are given without the .trashinfo suffix.
    std::optional<Date> dateOf(const std::string& entry) { return deletionDate(info.get(), entry, testing::utcConverter()); }

    TemporaryFolder folder;
    FileDescriptor info;
};

TEST_F(TrashInfoFileTest, ReadsARegularFile) {
    testing::writeText(folder / "info/a.trashinfo", testing::trashInfoText("2020-01-02T03:04:05"));
    EXPECT_EQ(dateOf("a"), testing::utcDate(2020, 1, 2, 3, 4, 5));
    // A missing file gives nullopt rather than an error.
    EXPECT_EQ(dateOf("missing"), std::nullopt);
}

TEST_F(TrashInfoFileTest, TheDeletionDateIsLocalTime) {
    testing::writeText(folder / "info/a.trashinfo", testing::trashInfoText("2026-03-08T02:30:10"));
    const auto newYork = localTimeConverter(Calendar::named("America/New_York").value());
    // Inside the spring-forward gap: the first moment after it.
    EXPECT_EQ(deletionDate(info.get(), "a", newYork), testing::utcDate(2026, 3, 8, 7));
    testing::writeText(folder / "info/b.trashinfo", testing::trashInfoText("2026-07-01T12:00:05"));
    // July is on EDT (UTC−4), so 12:00:05 local is 16:00:05 UTC.
    EXPECT_EQ(deletionDate(info.get(), "b", newYork), testing::utcDate(2026, 7, 1, 16, 0, 5));
}

TEST_F(TrashInfoFileTest, RefusesWhatIsNotAPlainSmallFile) {
    // A link to a good file is still not read.
    testing::writeText(folder / "elsewhere.trashinfo", testing::trashInfoText("2020-01-02T03:04:05"));
    std::filesystem::create_symlink(folder / "elsewhere.trashinfo", folder / "info/link.trashinfo");
    // The link is refused although its target is a valid file.
    EXPECT_EQ(dateOf("link"), std::nullopt);

    // A pipe nobody writes to must not block the reader.
    ASSERT_EQ(::mkfifo((folder / "info/pipe.trashinfo").c_str(), 0600), 0);
    // Opening an unwritten FIFO for reading can block, yet this must return nullopt.
    EXPECT_EQ(dateOf("pipe"), std::nullopt);

    testing::makeFolder(folder / "info/folder.trashinfo");
    EXPECT_EQ(dateOf("folder"), std::nullopt);

    std::string huge = testing::trashInfoText("2020-01-02T03:04:05");
    // A comment of trashInfoSizeLimit bytes takes the file past the limit while its date stays
    // valid.
    huge += "Comment=" + std::string(trashInfoSizeLimit, 'x') + "\n";
    testing::writeText(folder / "info/huge.trashinfo", huge);
    EXPECT_EQ(dateOf("huge"), std::nullopt);
}

TEST_F(TrashInfoFileTest, AStaleStampIsNotRead) {
    testing::writeText(folder / "info/a.trashinfo", testing::trashInfoText("2020-01-02T03:04:05"));
    // The rewrite below is longer, so the file no longer matches what the stamp was taken from, at
    // least in size, and reading with the old stamp must fail.
    const auto stamp = trashInfoStamp(info.get(), "a");
    ASSERT_TRUE(stamp);
    EXPECT_TRUE(readTrashInfo(info.get(), "a", *stamp));
    testing::writeText(folder / "info/a.trashinfo", testing::trashInfoText("2021-01-02T03:04:05") + "# longer\n");
    EXPECT_EQ(readTrashInfo(info.get(), "a", *stamp), std::nullopt);
}

} // namespace
} // namespace grubin
