/*
 * A fixture for menu-bar tests that builds the app model over the bench's fakes, runs animations
 * on the bench's loop and supplies one screen whose visible area ends at y 870 with the menu bar
 * above it (y grows upward). panelDependencies points the panel controller's callbacks back at
 * fixture fields, so a test that changes pointer, compositor or pendingVersion is seen on the
 * controller's next read. publish hands a snapshot to the fake trash monitor and then drains the
 * loop, so observers have reacted before the test checks anything.
 */
#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <string>

#include "Model/AppModel.hpp"
#include "Platform/Display/ScreenLayout.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/PlatformFakes.hpp"
#include "Support/TestApplication.hpp"
#include "UI/MenuBar/MenuBarPanelController.hpp"
#include "UI/MenuBar/StatusItemController.hpp"
#include "UI/Theme/Animation.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin::testing {

/// The model over fakes in English on one 1440 × 900 screen with a 30-point panel at its top,
/// the pointer where a test puts it, and the panel's services on the bench's loop.
class MenuBarTest : public WidgetTest {
public:
    EnglishInterface english_;
    AppModelBench bench;
    // Members initialise in declaration order, so bench exists before build() runs here, and the
    // loop exists before animations is built from it.
    std::unique_ptr<AppModel> model = bench.build();
    AnimationDriver animations{bench.loop};
    FixedScreenSource screens{
        ScreenLayout(std::vector<DisplayScreen>{screen({0, 0, 1440, 900}, "main", 1, DesktopRect{0, 30, 1440, 870})})};
    // Lies in the menu-bar strip above the visible area (870 to 900). Click tests read its x, 700,
    // as the anchor's x.
    Point pointer{700, 890};
    // Counts calls to refreshPermissions, which has no other effect in the fixture.
    int permissionRefreshes = 0;
    bool compositor = false;
    std::optional<std::string> pendingVersion;

    MenuBarPanelController::Dependencies panelDependencies() {
        return {
            .model = *model,
            .services =
                {
                    .mainLoop = &bench.loop,
                    .animations = &animations,
                    .clock = bench.clock(),
                    .pendingVersion = [this] { return pendingVersion; },
                    .beginTrashAccessGuide = {},
                },
            .screens = &screens,
            .refreshPermissions = [this] { ++permissionRefreshes; },
            .hasCompositor = [this] { return compositor; },
            .pointer = [this] { return pointer; },
        };
    }

    void publish(const std::optional<TrashSnapshot>& snapshot) {
        bench.trashMonitor->published.set(snapshot);
        // Without this, queued notifications about the new snapshot would not have reached the
        // model when the caller asserts.
        bench.loop.runPending();
    }

    static void savePicture(const QImage& image, const std::string& name) {
        image.save(QString::fromStdString((testOutputFolder("MenuBar") / name).string()));
    }
};

} // namespace grubin::testing
