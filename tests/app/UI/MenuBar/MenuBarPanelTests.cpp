/*
 * Tests the menu bar panel at three levels. The first is menuBarContentState, derived from the
 * model. The second is a MenuBarPanelRoot built alone at its fitting height. The third is the
 * MenuBarPanelController, which places the window under an icon, shows it, fades it under a
 * compositor and dismisses it. The fixture's bench, model, publish, pendingVersion, compositor and
 * permissionRefreshes come from MenuBarTest. Several tests run the bench loop or deliver
 * DeferredDelete events before checking, because content is rebuilt or dropped through queued
 * work.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/StinkMeter.hpp"
#include "UI/MenuBar/MenuBarContentView.hpp"
#include "UI/MenuBar/MenuBarPanelRoot.hpp"
#include "UI/MenuBar/PowerGlyph.hpp"
#include "UI/MenuBar/UpdateBanner.hpp"
#include "UI/TrashViews/TrashAccessBanner.hpp"
#include "UI/TrashViews/TextLineView.hpp"
#include "app/UI/MenuBar/MenuBarTestbed.hpp"

namespace grubin {
namespace {

class MenuBarPanelTest : public testing::MenuBarTest {
protected:
    std::unique_ptr<MenuBarPanelController> makePanel() {
        return std::make_unique<MenuBarPanelController>(panelDependencies());
    }
    // A small snapshot with empty item lists, enough to allow emptying the Trash and to fill the
    // readouts.
    TrashSnapshot trash() {
        TrashSnapshot snapshot;
        snapshot.itemCount = 12;
        snapshot.fileCount = 40;
        snapshot.totalBytes = 123'456'789;
        snapshot.oldestItemDate = bench.now() - 50 * 86400;
        snapshot.startupVolumeAvailableBytes = 40;
        snapshot.startupVolumeTotalBytes = 100;
        return snapshot;
    }
    /// The card alone, laid out at its fitting height.
    std::unique_ptr<MenuBarPanelRoot> makeRoot(double arrowX, std::function<void()> dismiss = {}) {
        auto root = std::make_unique<MenuBarPanelRoot>(*model, panelDependencies().services, arrowX, std::move(dismiss));
        // The width comes from PanelMetrics and the height from fittingHeight. Activating the
        // layout places the children before tests click or render them.
        root->resize(int(PanelMetrics::width), root->fittingHeight());
        root->layout()->activate();
        return root;
    }
};

// Three states in turn. Before any scan the readouts show the none text and emptying is off. After
// a snapshot and a one-hour pause the pause title reads resume, and the update version passed in
// appears. With the home Trash denied the access banner shows, the meter drops to zero and readout
// 2 falls back to none.
TEST_F(MenuBarPanelTest, TheContentStateFollowsTheModel) {
    const std::string none = L10n::Stats::none();
    MenuBarContentState state = menuBarContentState(*model, std::nullopt);
    EXPECT_FALSE(state.canEmptyTrash) << "before the first scan";
    EXPECT_EQ(state.readouts[0].value.toStdString(), none);
    EXPECT_EQ(state.previewTitle, L10n::Action::preview());
    EXPECT_FALSE(state.showsResume);
    EXPECT_EQ(state.pauseTitle, L10n::Action::pause() + " \u25BE");
    EXPECT_FALSE(state.updateVersion);

    publish(trash());
    model->pause(PauseOption::oneHour);
    state = menuBarContentState(*model, std::string("2.0"));
    EXPECT_TRUE(state.canEmptyTrash);
    EXPECT_NE(state.readouts[0].value.toStdString(), none);
    EXPECT_TRUE(state.showsResume);
    EXPECT_EQ(state.pauseTitle, L10n::Action::resume());
    EXPECT_EQ(state.updateVersion, "2.0");

    TrashSnapshot denied = trash();
    denied.isHomeTrashDenied = true;
    publish(denied);
    state = menuBarContentState(*model, std::nullopt);
    EXPECT_TRUE(state.showsTrashAccessBanner);
    EXPECT_EQ(state.meterIntensity, 0);
    EXPECT_FALSE(state.meterTriggered);
    EXPECT_EQ(state.readouts[2].value.toStdString(), none);
}

// Open-trash and open-app each dismiss the panel before acting, so the calls read dismiss,
// dismiss, then the open from openMainWindow. Preview, pause and resume change the model without
// any dismissal.
TEST_F(MenuBarPanelTest, ButtonsThatHandTheUserOverCloseThePanelFirst) {
    publish(trash());
    std::vector<std::string> calls;
    model->openMainWindow = [&](MainSection) { calls.push_back("open"); };
    auto root = makeRoot(212, [&] { calls.push_back("dismiss"); });
    MenuBarContentView& content = root->content();
    content.openTrashButton().click();
    content.openAppButton().click();
    EXPECT_EQ(calls, (std::vector<std::string>{"dismiss", "dismiss", "open"}));
    EXPECT_EQ(bench.trashActions->opened.size(), 1u);

    calls.clear();
    content.previewButton().click();
    bench.loop.runPending();
    EXPECT_TRUE(model->isPreviewing());
    EXPECT_EQ(content.previewButton().text().toStdString(), L10n::Action::endPreview());
    content.previewButton().click();
    bench.loop.runPending();
    EXPECT_FALSE(model->isPreviewing());
    content.pauseButton().click();
    QMenu* pauseMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(pauseMenu, nullptr);
    ASSERT_EQ(pauseMenu->actions().size(), 3);
    // The third action is the indefinite pause; the popup is closed by hand after triggering it.
    pauseMenu->actions()[2]->trigger();
    pauseMenu->close();
    bench.loop.runPending();
    EXPECT_TRUE(model->isPaused());
    EXPECT_EQ(content.pauseButton().text().toStdString(), L10n::Action::resume());
    // Once paused, the same button resumes directly.
    content.pauseButton().click();
    EXPECT_FALSE(model->isPaused());
    EXPECT_TRUE(calls.empty()) << "preview, pause and resume keep the panel open";
}

// Both notices start hidden and appear after one loop turn: the access banner when access is
// withdrawn, and the update banner for the pending version. The version holds markup, and the
// plain-text format shows it as typed rather than rendered.
TEST_F(MenuBarPanelTest, NoticesComeAndGoWithTheirCauses) {
    auto root = makeRoot(212);
    MenuBarContentView& content = root->content();
    EXPECT_FALSE(content.trashAccessBanner()->isVisibleTo(root.get()));
    EXPECT_FALSE(content.updateBanner()->isVisibleTo(root.get()));
    pendingVersion = "<b>9.9</b>";
    bench.permissions->trashAccess.set(false);
    bench.loop.runPending();
    EXPECT_TRUE(content.trashAccessBanner()->isVisibleTo(root.get()));
    ASSERT_TRUE(content.updateBanner()->isVisibleTo(root.get()));
    EXPECT_EQ(content.updateBanner()->announcement().textFormat(), Qt::PlainText);
    content.updateBanner()->viewButton().click();
    EXPECT_EQ(bench.updates->checks, 1);
}

TEST_F(MenuBarPanelTest, ALanguageChangeBuildsTheContentAnew) {
    auto root = makeRoot(212);
    QPointer<MenuBarContentView> first = &root->content();
    bench.changeSettings([](AppSettings& settings) { settings.general.language = AppLanguage::german; });
    bench.loop.runPending();
    // The old content is removed through deferred deletion, so the QPointer clears only once those
    // events are delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_EQ(root->content().openAppButton().text().toStdString(), L10n::Action::openApp());
}

TEST_F(MenuBarPanelTest, ShowsEscapesAndFollowsItsContent) {
    auto panel = makePanel();
    // The icon's top is at 872 and its centre at 1012. The panel's frame is expected to end at
    // 870, with its arrow at the icon's centre measured from the frame's left edge.
    const Rect icon(1000, 872, 24, 24);
    const int retentionReads = bench.retentionReads;
    panel->toggle(icon);
    ASSERT_TRUE(panel->isShown());
    ASSERT_NE(panel->root(), nullptr);
    EXPECT_EQ(permissionRefreshes, 1);
    EXPECT_EQ(bench.retentionReads, retentionReads + 1);
    EXPECT_EQ(panel->placement().frame.maxY(), 870);
    EXPECT_DOUBLE_EQ(panel->placement().arrowX, 1012 - panel->placement().frame.minX());
    const QRect window = panel->window().geometry();
    EXPECT_EQ(window.top(), 900 - 870);
    EXPECT_EQ(window.width(), 424);
    EXPECT_FALSE(panel->window().mask().isEmpty()) << "no compositor: cut to the outline";

    // A notice appearing grows the panel downward, its top edge kept.
    const double before = panel->placement().frame.height();
    bench.permissions->trashAccess.set(false);
    bench.loop.runPending();
    // The loop, posted events and the loop again are drained in turn, so the banner's appearance
    // has reached the layout before the panel is asked to refit.
    QCoreApplication::sendPostedEvents();
    bench.loop.runPending();
    panel->fitToContent();
    EXPECT_GT(panel->placement().frame.height(), before);
    EXPECT_EQ(panel->placement().frame.maxY(), 870);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape on the window hides the panel, and its content is freed by a deferred delete
    // delivered next.
    QApplication::sendEvent(&panel->window(), &escape);
    EXPECT_FALSE(panel->isShown());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel->root(), nullptr) << "the content goes with the panel";

    // A second toggle builds new content, and clicking open-trash there dismisses the panel
    // through its content.
    panel->toggle(icon);
    ASSERT_TRUE(panel->isShown());
    panel->root()->content().openTrashButton().click();
    EXPECT_FALSE(panel->isShown()) << "dismissed by its content";
}

// With a compositor the window is not masked and starts fully transparent. Fading runs on the
// bench loop, so advancing past fadeIn reaches full opacity. After close, the panel stays shown
// until fadeOut has passed.
TEST_F(MenuBarPanelTest, UnderACompositorItFadesInAndOut) {
    compositor = true;
    auto panel = makePanel();
    panel->show(Rect(1000, 872, 24, 24));
    EXPECT_TRUE(panel->window().mask().isEmpty());
    EXPECT_LT(panel->window().windowOpacity(), 0.01);
    bench.loop.advance(MenuBarPanelController::fadeIn + 0.1);
    EXPECT_DOUBLE_EQ(panel->window().windowOpacity(), 1);
    panel->close();
    EXPECT_TRUE(panel->isShown()) << "still fading";
    bench.loop.advance(MenuBarPanelController::fadeOut + 0.1);
    EXPECT_FALSE(panel->isShown());
}

TEST_F(MenuBarPanelTest, RendersTheCardWithItsOutlineCut) {
    publish(trash());
    bench.overlay->onVisibleCountChange(6);
    bench.loop.runPending();
    auto root = makeRoot(300);
    const QImage picture = testing::renderWidget(*root);
    savePicture(picture, "panel.png");
    const double scale = picture.devicePixelRatio();
    // Positions are given in logical points and scaled by the picture's device pixel ratio to find
    // the pixel.
    const auto alpha = [&](double x, double y) { return qAlpha(picture.pixel(int(x * scale), int(y * scale))); };
    EXPECT_EQ(alpha(1, 12), 0) << "the top-left corner";
    EXPECT_EQ(alpha(150, 4), 0) << "beside the arrow";
    EXPECT_EQ(alpha(300, 2), 255) << "the arrow's leather";
    EXPECT_EQ(alpha(212, 40), 255) << "the header's leather";
    EXPECT_EQ(alpha(212, root->height() - 30), 255) << "the paper";
    EXPECT_EQ(alpha(423, root->height() - 1), 0) << "the bottom-right corner";

    // The power glyph on its own, white on nothing.
    QImage glyph(48, 48, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    // Drawn four times larger into a 48-pixel square, so each logical unit covers 4 pixels in the
    // samples below.
    painter.scale(4, 4);
    PowerGlyph::paint(painter, QPointF(6, 6));
    painter.end();
    savePicture(glyph, "power-glyph.png");
    EXPECT_EQ(qAlpha(glyph.pixel(24, 2)), 255) << "the bar, through the gap";
    EXPECT_EQ(qAlpha(glyph.pixel(24, 26)), 0) << "the middle";
    EXPECT_EQ(qAlpha(glyph.pixel(24, 44)), 255) << "the ring's bottom";
    EXPECT_EQ(qAlpha(glyph.pixel(18, 4)), 0) << "the gap beside the bar";
}

} // namespace
} // namespace grubin
