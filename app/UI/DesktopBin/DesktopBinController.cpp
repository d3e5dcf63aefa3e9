/*
 * Keeps one bin window in step with the model, the screens and the compositor. The constructor
 * subscribes (model changes schedule a delayed sync, screen changes re-place the window,
 * compositor changes switch its alpha shaping) and then syncs once. sync shows or hides the window
 * by the gathering-place setting and passes on the Trash's fullness. The window is made lazily on
 * first show and held in a shared Window, so frameReader can hold it weakly. Each move,
 * re-placement or showing refreshes the site provider so the gathering site follows the bin.
 */
#include "UI/DesktopBin/DesktopBinController.hpp"

#include <QMenu>

#include <cmath>

#include "Model/AppModel.hpp"
#include "Foundation/NumericCast.hpp"
#include "Platform/Display/ScreenLayout.hpp"
#include "Overlay/X11OverlayDisplay.hpp"
#include "Support/Localization/L10n.hpp"
#include "UI/DesktopBin/DesktopBinPlacement.hpp"
#include "UI/DesktopBin/DesktopBinView.hpp"
#include "UI/MenuBar/ClosureMenuItem.hpp"

namespace grubin {

struct DesktopBinController::Window {
    std::unique_ptr<DesktopBinView> view;
};

namespace {

/// The window's frame in points.
Rect binFrame(const DesktopBinView& view, const ScreenLayout& layout) {
    const QRect geometry = view.geometry();
    return layout.rectFromLogical(DesktopRect{static_cast<double>(geometry.x()), static_cast<double>(geometry.y()),
                                              static_cast<double>(geometry.width()),
                                              static_cast<double>(geometry.height())});
}

/// Moves the window so its bottom-left corner stands at `origin` (points). `origin` is always a
/// place on or next to a screen, so its logical pixels are whole numbers Qt can take.
void placeBin(DesktopBinView& view, Point origin, const ScreenLayout& layout) {
    const DesktopRect logical = layout.logicalFromRect(Rect(origin, DesktopBinPlacement::binSize));
    const auto x = exactInteger<int>(std::round(logical.x));
    const auto y = exactInteger<int>(std::round(logical.y));
    // If exactInteger gives no value for either coordinate, the move is skipped and the window
    // stays where it is.
    if (!x || !y) return;
    view.move(*x, *y);
}

QString binText(std::string_view key) { return QString::fromStdString(L10n::tr(key)); }

} // namespace

DesktopBinController::DesktopBinController(Setup setup)
    : model_(setup.model), mainLoop_(setup.mainLoop), screens_(setup.screens), display_(std::move(setup.display)),
      window_(std::make_shared<Window>()) {
    modelChanges_ = model_.willChange().connect([this] { scheduleSync(); });
    if (setup.screensChanged) screenChanges_ = setup.screensChanged->connect([this] { keepOnScreen(); });
    if (display_) compositorChanges_ = display_->compositorChanged().connect([this] { applyCompositor(); });
    sync();
}

// Disconnects every notice and cancels the pending sync before any member goes, since each of
// those callbacks captures `this`.
DesktopBinController::~DesktopBinController() {
    modelChanges_.reset();
    screenChanges_.reset();
    compositorChanges_.reset();
    pendingSync_.cancel();
}

DesktopBinView* DesktopBinController::view() const { return window_->view.get(); }

std::optional<Rect> DesktopBinController::frame() const {
    const DesktopBinView* view = window_->view.get();
    if (!view || !view->isVisible()) return std::nullopt;
    return binFrame(*view, screens_.layout());
}

std::function<std::optional<Rect>()> DesktopBinController::frameReader() const {
    // Holds the window weakly and the screens by reference; once the controller and its Window are
    // gone, the lock fails and the reader returns none.
    return [weakWindow = std::weak_ptr<Window>(window_), &screens = screens_]() -> std::optional<Rect> {
        const auto window = weakWindow.lock();
        if (!window || !window->view || !window->view->isVisible()) return std::nullopt;
        return binFrame(*window->view, screens.layout());
    };
}

void DesktopBinController::scheduleSync() {
    pendingSync_ = mainLoop_.postAfter(syncDelay, [this] { sync(); });
}

void DesktopBinController::sync() {
    if (model_.settings().habits.gatheringPlace == GatheringPlace::desktopBin) {
        showIfNeeded();
        if (DesktopBinView* view = window_->view.get()) {
            // Updated on every sync, even when the window was already showing.
            view->setFullness(DesktopBinPlacement::fullness(model_.snapshot(), model_.evaluation().intensity()));
        }
        return;
    }
    // Any other gathering place hides the window but keeps it for the next show.
    if (window_->view) window_->view->hide();
}

void DesktopBinController::showIfNeeded() {
    if (!window_->view) makeWindow();
    DesktopBinView& view = *window_->view;
    // An already visible window is left alone, so repeated syncs neither re-place it nor refresh
    // the site.
    if (view.isVisible()) return;
    view.requestDesktopPlacement();
    view.show();
    model_.siteProvider().refresh(true);
}

void DesktopBinController::makeWindow() {
    const ScreenLayout layout = screens_.layout();
    const Point origin = DesktopBinPlacement::restingOrigin(model_.settings().general.desktopBinOrigin, layout.regions());
    auto view = std::make_unique<DesktopBinView>();
    placeBin(*view, origin, layout);
    // Shaping is set from the start; applyCompositor keeps it current later.
    view->setShapedByAlpha(!hasCompositor());
    view->onMoved = [this] { moved(); };
    view->onOpen = [&model = model_] { model.openTrash(); };
    view->menuProvider = [this] { return makeMenu(); };
    window_->view = std::move(view);
}

void DesktopBinController::keepOnScreen() {
    DesktopBinView* view = window_->view.get();
    if (!view) return;
    const ScreenLayout layout = screens_.layout();
    const Point target = DesktopBinPlacement::restingOrigin(model_.settings().general.desktopBinOrigin, layout.regions());
    // An unchanged place means no move and no site refresh. The settings are never written here,
    // so the saved origin stays as the user left it.
    if (binFrame(*view, layout).origin == target) return;
    placeBin(*view, target, layout);
    model_.siteProvider().refresh(true);
}

void DesktopBinController::moved() {
    DesktopBinView* view = window_->view.get();
    if (!view) return;
    const Point origin = binFrame(*view, screens_.layout()).origin;
    // Saves the new origin so later placements, including keepOnScreen, start from it.
    model_.update([origin](AppSettings& settings) { settings.general.desktopBinOrigin = origin; });
    model_.siteProvider().refresh(true);
}

std::unique_ptr<QMenu> DesktopBinController::makeMenu() {
    // The caller owns the menu, which may outlive the model.
    auto menu = std::make_unique<QMenu>();
    const AppModel::WeakRef weakModel = model_.weakRef();
    ClosureMenuItem::add(*menu, binText("action.openTrash"), [weakModel] {
        if (AppModel* model = weakModel.lock()) model->openTrash();
    });
    ClosureMenuItem* empty = ClosureMenuItem::add(*menu, binText("action.emptyTrash") + QChar(0x2026), [weakModel] {
        if (AppModel* model = weakModel.lock()) model->requestEmptyTrash();
    });
    // Read once when the menu is built; it is not updated while the menu is open.
    empty->setEnabled(DesktopBinPlacement::canEmptyTrash(model_.snapshot(), model_.isEmptying().value()));
    menu->addSeparator();
    ClosureMenuItem::add(*menu, binText("bin.useDock"), [weakModel] {
        if (AppModel* model = weakModel.lock()) {
            // Switching to the dock Trash makes the next sync hide this window.
            model->update([](AppSettings& settings) { settings.habits.gatheringPlace = GatheringPlace::dockTrash; });
        }
    });
    return menu;
}

bool DesktopBinController::hasCompositor() const { return display_ && display_->hasCompositor(); }

void DesktopBinController::applyCompositor() {
    // Only an existing window is updated; a window made later gets the current state in
    // makeWindow.
    if (window_->view) window_->view->setShapedByAlpha(!hasCompositor());
}

} // namespace grubin
