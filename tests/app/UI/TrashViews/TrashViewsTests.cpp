/*
 * Drives the trash views against the model built on the test bench. Each test publishes trash
 * snapshots through the bench's monitor and runs the manual loop, then checks what the views show.
 * The covered views are the status view's readouts and buttons, the empty-older button's threshold
 * and hook, the access banner's layout, the contents card's lists and layout, and the rows' names,
 * content types and hover. Screenshots are saved to an output folder and are not compared.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QLabel>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Model/AppModel.hpp"
#include "Foundation/ManualMainLoop.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/TestApplication.hpp"
#include "Support/WidgetEvents.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/StinkMeter.hpp"
#include "UI/TrashViews/TrashAccessBanner.hpp"
#include "UI/TrashViews/EmptyOlderButton.hpp"
#include "UI/TrashViews/TrashContentsCard.hpp"
#include "UI/TrashViews/TrashItemRow.hpp"
#include "UI/TrashViews/TrashStatusView.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

// Seconds in a day. Item and snapshot dates are seconds counted back from the bench clock.
constexpr double trashViewsDay = 86400;

/// The model over fakes in English, an animation clock on its loop, and snapshots to publish.
class TrashViewsTest : public testing::WidgetTest {
protected:
    // Members are built in declaration order. This fixes the English interface first and creates
    // the bench before the model it builds, with the animation driver on the bench's loop.
    testing::EnglishInterface english_;
    testing::AppModelBench bench;
    std::unique_ptr<AppModel> model = bench.build();
    AnimationDriver animations{bench.loop};

    // No confirmation prompt, no garbage truck, and a 30-day age threshold, which the empty-older
    // cases rely on.
    TrashViewsTest() {
        bench.changeSettings([](AppSettings& settings) {
            settings.general.confirmBeforeEmptying = false;
            settings.general.garbageTruck = false;
            settings.rules.oldestItemAge.threshold = 30;
        });
    }

    // Running the pending work lets every view react before the next assertion. Setting the value
    // without this run leaves views holding the previous snapshot.
    void publish(const std::optional<TrashSnapshot>& snapshot) {
        bench.trashMonitor->published.set(snapshot);
        bench.loop.runPending();
    }
    // ageInDays counts back from the bench clock. Without it, addedAt stays unset.
    TrashItem item(const std::string& name, std::int64_t bytes, std::optional<double> ageInDays, bool isFolder = false) {
        TrashItem made;
        made.path = std::filesystem::path("/home/someone/.local/share/Trash/files") / name;
        made.bytes = bytes;
        if (ageInDays) made.addedAt = bench.now() - *ageInDays * trashViewsDay;
        made.isFolder = isFolder;
        return made;
    }
    // A busy Trash: 2,345,678,901 bytes, 30 of 100 bytes free, and the oldest item dated
    // oldestDays ago. The default of 40 is past the fixture's 30-day threshold.
    TrashSnapshot full(double oldestDays = 40) {
        TrashSnapshot snapshot;
        snapshot.itemCount = 1234;
        snapshot.fileCount = 4321;
        snapshot.totalBytes = 2'345'678'901;
        snapshot.oldestItemDate = bench.now() - oldestDays * trashViewsDay;
        snapshot.startupVolumeAvailableBytes = 30;
        snapshot.startupVolumeTotalBytes = 100;
        snapshot.largestItems = {item("Holiday video.mkv", 1'800'000'000, 3), item("old-backups", 400'000'000, 12, true),
                                 item("report.pdf", 2'500'000, 1)};
        snapshot.oldestItems = {item("receipt 2019.jpg", 120'000, oldestDays), item("notes.txt", 800, 35),
                                item("no date.bin", 10, std::nullopt)};
        return snapshot;
    }
    // Written for inspection only; no test compares the file.
    static void save(QWidget& widget, const std::string& name) {
        testing::renderWidget(widget).save(QString::fromStdString((testing::testOutputFolder("TrashViews") / name).string()));
    }
    // Uses heightForWidth when the widget answers it, otherwise the size hint's height. Activating
    // applies the geometry to the children so their rectangles can be checked straight away.
    static void layOut(QWidget& widget, int width) {
        // Hints cached before the texts came are dropped; an event loop would do so by itself.
        if (widget.layout() != nullptr) widget.layout()->invalidate();
        widget.resize(width, widget.heightForWidth(width) > 0 ? widget.heightForWidth(width) : widget.sizeHint().height());
        if (widget.layout() != nullptr) widget.layout()->activate();
    }
};

std::vector<std::string> readoutValues(const TrashStatusView& view) {
    std::vector<std::string> values;
    for (const Readout& readout : view.readouts().readouts()) values.push_back(readout.value.toStdString());
    return values;
}

TEST_F(TrashViewsTest, StatusViewFollowsTheSnapshot) {
    // With no snapshot yet, all five readouts show the none text and both empty buttons are
    // disabled.
    const std::string none = L10n::Stats::none();
    TrashStatusView view(*model, bench.loop, animations, 330);
    layOut(view, 460);
    EXPECT_EQ(readoutValues(view), (std::vector<std::string>(5, none)));
    EXPECT_FALSE(view.emptyButton()->isEnabled());
    EXPECT_FALSE(view.emptyOlderButton()->isEnabled());
    EXPECT_TRUE(view.emptyOlderButton()->isVisibleTo(&view)) << "disabled, never hidden";
    EXPECT_TRUE(view.openButton()->isEnabled());
    save(view, "status-no-snapshot.png");

    TrashSnapshot empty;
    empty.startupVolumeAvailableBytes = 50;
    empty.startupVolumeTotalBytes = 100;
    publish(empty);
    // An empty snapshot shows zeros, the none text for the age, since there is no oldest date, and
    // 50 of 100 free as 50%.
    EXPECT_EQ(readoutValues(view), (std::vector<std::string>{"0", "0", "0 kB", none, "50%"}));
    EXPECT_FALSE(view.emptyButton()->isEnabled());
    EXPECT_TRUE(view.openButton()->isEnabled());
    save(view, "status-empty.png");

    publish(full());
    // English grouping gives "1,234". The total shows in decimal units, 2,345,678,901 bytes as
    // "2.35 GB", and 30 of 100 free is 30%.
    EXPECT_EQ(readoutValues(view),
              (std::vector<std::string>{"1,234", "4,321", "2.35 GB", Formatters::age(40 * trashViewsDay), "30%"}));
    EXPECT_TRUE(view.emptyButton()->isEnabled());
    EXPECT_TRUE(view.emptyOlderButton()->isEnabled());
    EXPECT_GT(view.meter().intensity(), 0);
    // Two seconds let the meter's animations settle before the screenshot.
    bench.loop.advance(2);
    save(view, "status-full.png");

    // The labels show in capitals whatever the case of the text.
    EXPECT_EQ(view.readouts().readouts()[4].label.toStdString(), L10n::Stats::freeDisk());
    // Rendering at 1 lines image rows up with widget coordinates, as the probe two pixels below
    // the readouts' top assumes.
    const QImage image = testing::renderWidget(view, 1);
    EXPECT_GT(qAlpha(image.pixel(image.width() / 2, view.readouts().geometry().top() + 2)), 0)
        << "the readout plate is drawn";

    view.openButton()->click();
    EXPECT_EQ(bench.trashActions->opened, std::vector<std::filesystem::path>{bench.homeTrash});
}

TEST_F(TrashViewsTest, WithoutTrashAccessTheMeterRestsDarkAndTheReadoutsAreEmpty) {
    // Published before the view exists, so the view must read the current snapshot when it is
    // built.
    TrashSnapshot denied = full();
    denied.isHomeTrashDenied = true;
    publish(denied);
    TrashStatusView view(*model, bench.loop, animations, 330);
    layOut(view, 460);
    EXPECT_EQ(view.meter().intensity(), 0);
    EXPECT_FALSE(view.meter().isTriggered());
    // Denied access blanks the readouts even though the snapshot carries numbers.
    EXPECT_EQ(readoutValues(view), (std::vector<std::string>(5, L10n::Stats::none())));
    EXPECT_FALSE(view.emptyOlderButton()->isEnabled());
    save(view, "status-denied.png");
}

TEST_F(TrashViewsTest, EmptyingDisablesBothEmptyButtonsUntilItEnds) {
    publish(full());
    TrashStatusView view(*model, bench.loop, animations, 330);
    // With confirmation off in the fixture, the click starts emptying at once.
    view.emptyButton()->click();
    ASSERT_TRUE(model->isEmptying().value());
    bench.loop.runPending();
    EXPECT_FALSE(view.emptyButton()->isEnabled());
    EXPECT_FALSE(view.emptyOlderButton()->isEnabled());
    // The Trash still holds items after the run: the button comes back by itself.
    bench.trashActions->finish(TrashActing::Outcome::emptied());
    // If finishing started a rescan, it reports a full Trash, which re-enables the button.
    if (!bench.trashMonitor->scans.empty()) bench.trashMonitor->finishScan(full());
    bench.loop.runPending();
    EXPECT_FALSE(model->isEmptying().value());
    EXPECT_TRUE(view.emptyButton()->isEnabled());
}

TEST_F(TrashViewsTest, WithoutActionsOnlyTheMeterAndTheStripRemain) {
    // Width 250 and no actions: no buttons are made, and the readout strip takes the given width.
    TrashStatusView view(*model, bench.loop, animations, 250, false);
    EXPECT_EQ(view.emptyButton(), nullptr);
    EXPECT_TRUE(view.findChildren<GelButton*>().isEmpty());
    EXPECT_EQ(view.readouts().sizeHint().width(), 250);
}

TEST_F(TrashViewsTest, EmptyOlderButtonNeedsAnItemPastTheThreshold) {
    struct Case {
        const char* name;
        std::optional<double> oldestDays;
        bool denied;
        bool enabled;
    };
    // The threshold is 30 days: 29 stays disabled, 31 enables, and an undated oldest item or
    // denied access keeps the button off.
    const Case cases[] = {
        {"29 days", 29, false, false},
        {"31 days", 31, false, true},
        {"no date", std::nullopt, false, false},
        {"denied", 40, true, false},
    };
    EmptyOlderButton button(*model, bench.loop, animations);
    EXPECT_FALSE(button.isEnabled()) << "no snapshot";
    for (const Case& c : cases) {
        TrashSnapshot snapshot = full(c.oldestDays.value_or(40));
        if (!c.oldestDays) snapshot.oldestItemDate.reset();
        snapshot.isHomeTrashDenied = c.denied;
        publish(snapshot);
        EXPECT_EQ(button.isEnabled(), c.enabled) << c.name;
    }
    EXPECT_EQ(button.text().toStdString(), L10n::Action::emptyOlder(30));
    EXPECT_EQ(button.toolTip().toStdString(), L10n::Action::emptyOlderHelp(30));
    EXPECT_NE(button.text().indexOf("30"), -1);

    // The new threshold reaches the button's text and tooltip once the loop runs.
    bench.changeSettings([](AppSettings& settings) { settings.rules.oldestItemAge.threshold = 7; });
    bench.loop.runPending();
    EXPECT_EQ(button.text().toStdString(), L10n::Action::emptyOlder(7));
    EXPECT_EQ(button.toolTip().toStdString(), L10n::Action::emptyOlderHelp(7));
}

TEST_F(TrashViewsTest, EmptyOlderButtonRunsItsHookBeforeTheRequest) {
    // Confirmation on, so the click goes through a question.
    bench.changeSettings([](AppSettings& settings) { settings.general.confirmBeforeEmptying = true; });
    publish(full());
    std::vector<std::size_t> questionsAtHook;
    EmptyOlderButton button(*model, bench.loop, animations,
                            [&] { questionsAtHook.push_back(bench.alerts->questions.size()); });
    button.click();
    // The hook ran before any question was asked.
    EXPECT_EQ(questionsAtHook, std::vector<std::size_t>{0});
    // The question comes with the count of the old items.
    bench.trashActions->answerCount(3);
    EXPECT_EQ(bench.alerts->questions.size(), 1u);

    // Pressed after the old items went but before the button heard of it: the hook runs,
    // nothing else.
    bench.alerts->answer({});
    // Set without running the loop, so the button still thinks old items exist.
    bench.trashMonitor->published.set(full(2));
    ASSERT_TRUE(button.isEnabled());
    button.click();
    // The click runs the hook again, but no new question appears.
    EXPECT_EQ(questionsAtHook.size(), 2u);
    EXPECT_TRUE(bench.alerts->questions.empty());
}

TEST_F(TrashViewsTest, BannerWrapsItsTextAndStartsTheGuide) {
    int guides = 0;
    TrashAccessBanner banner(*model, bench.loop, animations, [&] { guides += 1; });
    // Laid out at 560 and then at 300, so the instructions wrap into more lines.
    layOut(banner, 560);
    save(banner, "banner-wide.png");
    const int wideHeight = banner.height();
    layOut(banner, 300);
    save(banner, "banner-narrow.png");
    EXPECT_GT(banner.height(), wideHeight);
    // The instructions get at least the height their wrapped text needs, so no line is clipped.
    EXPECT_GE(banner.instructions().height(), banner.instructions().heightForWidth(banner.instructions().width()));
    EXPECT_EQ(banner.instructions().text().toStdString(), L10n::Permission::fullDiskInstructions());
    // Plain text keeps the instructions from being read as markup.
    EXPECT_EQ(banner.instructions().textFormat(), Qt::PlainText);

    const QImage image = testing::renderWidget(banner, 1);
    // Probes the fill near the bottom-left corner, clear of text and button.
    const QColor fill = image.pixelColor(4, image.height() - 5);
    EXPECT_NEAR(fill.redF(), 1.0, 0.02);
    EXPECT_NEAR(fill.greenF(), 0.93, 0.02);
    EXPECT_NEAR(fill.blueF(), 0.72, 0.02);

    // The grant button calls the guide callback exactly once.
    banner.grantButton().click();
    EXPECT_EQ(guides, 1);
}

TEST_F(TrashViewsTest, TextsFollowTheInterfaceLanguage) {
    publish(full());
    TrashStatusView view(*model, bench.loop, animations, 330);
    const QString english = view.emptyButton()->text();
    // Switches both the texts and the number format to German, which refresh then picks up.
    testing::useInterfaceLanguage(AppLanguage::german, "de_DE");
    view.refresh();
    EXPECT_EQ(view.emptyButton()->text().toStdString(), L10n::Action::emptyTrash());
    EXPECT_NE(view.emptyButton()->text(), english);
    // German grouping uses a full stop: "1.234".
    EXPECT_EQ(view.readouts().readouts()[0].value.toStdString(), "1.234");
}

TEST_F(TrashViewsTest, ContentsListsAgeEveryItemAgainstOneInstant) {
    const Date now = bench.now();
    TrashSnapshot snapshot = full();
    snapshot.oldestItems = {item("a", 1, std::nullopt), item("b", 1, std::nullopt), item("c", 1, std::nullopt),
                            item("d", 1, std::nullopt)};
    // 20 seconds old, one hour in the future, three days old, and one left undated.
    snapshot.oldestItems[0].addedAt = now - 20;
    snapshot.oldestItems[1].addedAt = now + 3600;
    snapshot.oldestItems[2].addedAt = now - 3 * trashViewsDay;
    // Every age is measured against the given instant, not the clock at the time of the call.
    const TrashContentsLists lists = trashContentsLists(snapshot, now);
    ASSERT_EQ(lists.largest.size(), 3u);
    EXPECT_EQ(lists.largest[0].detail.toStdString(), Formatters::bytes(1'800'000'000));
    EXPECT_EQ(lists.largest[1].item.path.filename(), "old-backups");
    ASSERT_EQ(lists.oldest.size(), 4u);
    // Both the 20-second age and the future date show as Formatters::age(60).
    EXPECT_EQ(lists.oldest[0].detail.toStdString(), Formatters::age(60));
    EXPECT_EQ(lists.oldest[1].detail.toStdString(), Formatters::age(60));
    EXPECT_EQ(lists.oldest[2].detail.toStdString(), Formatters::age(3 * trashViewsDay));
    EXPECT_EQ(lists.oldest[3].detail.toStdString(), L10n::Stats::none());

    // No snapshot gives two empty lists.
    const TrashContentsLists nothing = trashContentsLists(std::nullopt, now);
    EXPECT_TRUE(nothing.largest.empty());
    EXPECT_TRUE(nothing.oldest.empty());
}

TEST_F(TrashViewsTest, ContentTypesComeFromTheNameAlone) {
    struct Case {
        const char* name;
        bool isFolder;
        const char* type;
    };
    // A known extension wins even for a folder. Otherwise a folder is inode/directory and a file
    // is application/octet-stream.
    const Case cases[] = {
        {"Photos", true, "inode/directory"},
        {"Letters.pdf", true, "application/pdf"},
        {"Stuff.qqqzz", true, "inode/directory"},
        {"report.pdf", false, "application/pdf"},
        {"notes.txt", false, "text/plain"},
        {"README", false, "application/octet-stream"},
        {"data.qqqzz", false, "application/octet-stream"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trashItemContentType(item(c.name, 1, 1, c.isFolder)).toStdString(), c.type) << c.name;
    }
}

TEST_F(TrashViewsTest, DrawingNeverOpensAnItem) {
    // A FIFO would block whoever opens it for reading; the row must draw without doing so.
    const auto folder = testing::testOutputFolder("TrashViews") / "fifo";
    // Removing any earlier pipe lets mkfifo succeed on a rerun.
    std::filesystem::create_directories(folder);
    const auto fifo = folder / "pipe.txt";
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TrashItem pipe;
    pipe.path = fifo;
    // The ".txt" name alone gives text/plain.
    EXPECT_EQ(trashItemContentType(pipe).toStdString(), "text/plain");
    TrashItemRow row(animations, pipe, "1 kB", {});
    row.resize(300, 22);
    testing::renderWidget(row);
    std::filesystem::remove_all(folder);
}

TEST_F(TrashViewsTest, OddNamesShowHarmlesslyAndRevealTheRightItem) {
    TrashSnapshot snapshot = full();
    // Names with spaces, quotes, leading dashes, and invalid UTF-8 with a newline and an escape
    // sequence.
    snapshot.largestItems = {item("two words.txt", 3000, 1), item("it's \"quoted\".doc", 2000, 1),
                             item("-rf --no-preserve-root", 1000, 1), item(std::string("bad\xff\xfe name\n\x1b[31m.txt"), 10, 1)};
    publish(snapshot);
    TrashContentsCard card(*model, bench.loop, animations);
    const auto rows = card.rows(0);
    ASSERT_EQ(rows.size(), 4u);
    // Each of the first three rows reveals exactly its own item's path, in click order.
    for (std::size_t index = 0; index < 3; ++index) {
        rows[index]->click();
        ASSERT_EQ(bench.trashActions->revealed.size(), index + 1);
        EXPECT_EQ(bench.trashActions->revealed.back(), snapshot.largestItems[index].path);
    }
    // The shown name drops the newline and escape character but keeps the ".txt" ending.
    const QString odd = rows[3]->name();
    EXPECT_EQ(odd.indexOf(QChar('\n')), -1);
    EXPECT_EQ(odd.indexOf(QChar(0x1b)), -1);
    EXPECT_TRUE(odd.endsWith(".txt"));
    // Assistive tools hear the name and size; the description and tooltip name the reveal action.
    EXPECT_EQ(rows[0]->accessibleName().toStdString(), "two words.txt, " + Formatters::bytes(3000));
    EXPECT_EQ(rows[0]->accessibleDescription().toStdString(), L10n::Contents::reveal());
    EXPECT_EQ(rows[0]->toolTip().toStdString(), L10n::Contents::reveal());
}

TEST_F(TrashViewsTest, ContentsCardStacksItsListsBelow560) {
    TrashSnapshot snapshot = full();
    snapshot.largestItems.push_back(
        item("A very long name of a file that somebody threw away long ago, kept for no reason.tar.gz", 123'456, 2));
    publish(snapshot);
    // A page width of 559.5 is just under the 560 breakpoint.
    TrashContentsCard card(*model, bench.loop, animations, 559.5);
    // Headings show the localized texts in capitals.
    EXPECT_EQ(card.heading(0).toStdString(), QString::fromStdString(L10n::Contents::largest()).toUpper().toStdString());
    EXPECT_EQ(card.heading(1).toStdString(), QString::fromStdString(L10n::Contents::oldest()).toUpper().toStdString());

    for (const double page : {559.5, 560.0}) {
        card.setPageWidth(page);
        layOut(card, 520);
        const QRect largest = card.largestColumn().geometry();
        const QRect oldest = card.oldestColumn().geometry();
        if (page < 560) {
            EXPECT_TRUE(card.stacksLists());
            // A QRect's bottom is its top plus height minus 1, hence the −1 in both gap checks.
            EXPECT_EQ(oldest.top() - largest.bottom() - 1, 12) << "largest on top, 12 apart";
        } else {
            EXPECT_FALSE(card.stacksLists());
            EXPECT_EQ(largest.top(), oldest.top());
            EXPECT_EQ(oldest.left() - largest.right() - 1, 22) << "largest at the left, 22 apart";
            // Side by side, the two columns split the width evenly, to within a pixel.
            EXPECT_LE(std::abs(largest.width() - oldest.width()), 1);
        }
        save(card, page < 560 ? "contents-559.png" : "contents-560.png");
    }
    // The long name is cut in its middle and keeps its extension; the detail stays whole.
    const TrashItemRow& longRow = *card.rows(0).back();
    const QString shown = longRow.shownName();
    EXPECT_LT(shown.size(), longRow.name().size());
    EXPECT_TRUE(shown.endsWith(".tar.gz")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("A very")) << shown.toStdString();
}

TEST_F(TrashViewsTest, HoverFadesInAndSurvivesARebuild) {
    publish(full());
    TrashContentsCard card(*model, bench.loop, animations);
    layOut(card, 600);
    TrashItemRow& row = *card.rows(0).front();
    // Entering at (5, 5) marks the row hovered and starts the fade.
    testing::enterWidget(row, QPointF(5, 5));
    EXPECT_TRUE(row.isHovered());
    bench.loop.advance(0.2);
    // After 0.2 s the highlight reaches its full opacity of 0.07.
    EXPECT_NEAR(row.hoverOpacity(), 0.07, 1e-6);
    publish(full());
    // Republishing keeps the same row object and its hover state.
    ASSERT_EQ(card.rows(0).front(), &row);
    EXPECT_TRUE(row.isHovered());
    testing::leaveWidget(row);
    bench.loop.advance(0.2);
    EXPECT_NEAR(row.hoverOpacity(), 0, 1e-6);

    // No snapshot leaves both lists without rows.
    publish(std::nullopt);
    EXPECT_TRUE(card.rows(0).empty());
    EXPECT_TRUE(card.rows(1).empty());
}

} // namespace
} // namespace grubin
