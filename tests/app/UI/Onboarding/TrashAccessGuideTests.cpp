/*
 * Tests the guide that shows a card asking for access to the trash folder: when begin shows it,
 * where the card stands on screen, and what takes it away. Each test runs the guide over a
 * ManualMainLoop, so its timers and deferred work run only when the test advances or runs that
 * loop. Permissions are faked and start denied, and the interface is fixed to English.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "Support/Localization/L10n.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Onboarding/TrashAccessGuide.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

// An environment lookup that always answers nothing, so no variable of the test process takes part
// in choosing the language.
std::optional<std::string> guideNoEnvironment(const char*) { return std::nullopt; }

class TrashAccessGuideTest : public testing::WidgetTest {
protected:
    TrashAccessGuideTest() {
        L10n::setLanguage(AppLanguage::english, guideNoEnvironment);
        permissions.trashAccess.set(false);
    }
    ~TrashAccessGuideTest() override {
        // The guide is dropped first, and only then are deferred deletes delivered, so widgets it
        // scheduled for deletion on the way out are destroyed before the next test.
        guide.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ManualMainLoop loop;
    testing::FakePermissions permissions;
    std::unique_ptr<TrashAccessGuide> guide =
        std::make_unique<TrashAccessGuide>(loop, "/home/someone/.local/share/Trash");
};

TEST_F(TrashAccessGuideTest, WithAccessGrantedNothingShowsAndNothingWaits) {
    permissions.trashAccess.set(true);
    guide->begin(permissions);
    EXPECT_FALSE(guide->isShown());
    // A zero count shows that begin queued nothing on the loop, not even an expiry.
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(TrashAccessGuideTest, TheCardNamesTheFolderAndStandsAtTheBottomOfTheScreen) {
    guide->begin(permissions);
    ASSERT_TRUE(guide->isShown());
    QWidget& panel = *guide->panel();
    EXPECT_TRUE(panel.isVisible());
    auto* card = panel.findChild<TrashAccessCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_NE(card->body().indexOf(QStringLiteral("/home/someone/.local/share/Trash")), -1);
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::bottom() is the last row inside, so bottom() + 1 is the edge below; the card's edge
    // sits bottomInset above the usable area's edge.
    EXPECT_EQ(panel.geometry().bottom() + 1, visible.bottom() + 1 - TrashAccessGuide::bottomInset);
    EXPECT_NEAR(panel.geometry().center().x(), visible.center().x(), 1);
    ASSERT_TRUE(testing::renderWidget(panel, 2).save(
        QString::fromStdString((testing::testOutputFolder("Onboarding") / "full-disk-access-card.png").string())));
}

TEST_F(TrashAccessGuideTest, TheCardGoesOnGrantCloseOrExpiryAndASecondBeginKeepsOnePanel) {
    enum class Ending { granted, closeButton, expiry };
    for (const Ending ending : {Ending::granted, Ending::closeButton, Ending::expiry}) {
        SCOPED_TRACE(static_cast<int>(ending));
        permissions.trashAccess.set(false);
        guide->begin(permissions);
        QWidget* first = guide->panel();
        loop.advance(100);
        guide->begin(permissions);
        EXPECT_EQ(guide->panel(), first);
        // The expiry restarted with the second begin.
        loop.advance(TrashAccessGuide::expiryDelay - 50);
        ASSERT_TRUE(guide->isShown());
        switch (ending) {
        case Ending::granted:
            permissions.trashAccess.set(true);
            EXPECT_TRUE(guide->isShown()); // delivered on the main loop's next turn
            loop.runPending();
            break;
        case Ending::closeButton: first->findChild<TrashAccessCard*>()->closeButton().click(); break;
        case Ending::expiry: loop.advance(60); break;
        }
        EXPECT_FALSE(guide->isShown());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A full further delay after the panel is gone checks that no leftover expiry or timer
        // brings it back.
        loop.advance(TrashAccessGuide::expiryDelay);
        EXPECT_FALSE(guide->isShown());
    }
}

} // namespace
} // namespace grubin
