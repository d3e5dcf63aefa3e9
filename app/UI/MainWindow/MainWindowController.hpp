#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "Model/MainSection.hpp"
#include "Settings/StoredDocument.hpp"
#include "UI/MainWindow/MainNavigation.hpp"
#include "UI/MainWindow/WindowFrame.hpp"
#include "UI/Sections/GeneralServices.hpp"

namespace grubin {

class AnimationDriver;
class AppModel;
class MainLoop;
class MainView;
class MainWindowController;

/// The top-level window of the main window controller; it reports its moves, resizes, close and
/// deactivation to the controller.
class MainWindowFrame : public QWidget {
    Q_OBJECT

public:
    explicit MainWindowFrame(MainWindowController& controller);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    MainWindowController& controller_;
};

/// Owns the one main window for the program's lifetime: opens it on a page, keeps its frame under
/// "Grubin.MainWindow", commits the edited field on a click outside it, on deactivation and on
/// close, and releases the window's views when it closes.
class MainWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr WindowSize defaultSize{940, 700};
    static constexpr WindowSize minimumSize{860, 600};

    struct Dependencies {
        /// The model outlives the controller.
        AppModel& model;
        MainLoop* mainLoop = nullptr;
        AnimationDriver* animations = nullptr;
        /// Where the frame is kept.
        KeyValueStoring* frameStore = nullptr;
        /// Asks the permission centre to read the permissions again; may be empty.
        std::function<void()> refreshPermissions;
        /// The services of the general page's rows.
        GeneralServices services;
    };

    explicit MainWindowController(Dependencies dependencies);
    ~MainWindowController() override;

    /// Opens the window on `section`, or switches an open window to it.
    void show(MainSection section);
    MainNavigation& navigation() { return navigation_; }
    QWidget& window() const { return *window_; }
    /// Puts the program's main menu above the window's content; the window takes the bar.
    void setMenuBar(QWidget* menuBar);
    /// The root view while the window is open.
    MainView* mainView() const { return view_; }
    /// The window's frame in y-up screen points.
    WindowFrame frame() const;
    void setFrame(const WindowFrame& frame);
    /// Keeps the window, title bar included, on the visible part of its screen, and its minimum
    /// size within that part.
    void fitToScreen();
    /// Commits the field being edited when `target` is neither it nor inside it.
    void endEditingIfOutsideField(QObject* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MainWindowFrame;
    void windowWillClose();
    void windowDidResignKey();
    void frameChanged();
    /// Fits again when the window manager's decorations differ from those the last fit allowed for.
    void followDecorations();

    Dependencies dependencies_;
    StoredDocument frameDocument_;
    MainNavigation navigation_;
    std::unique_ptr<MainWindowFrame> window_;
    QPointer<MainView> view_;
    bool clickFilterInstalled_ = false;
    bool restoring_ = true;
    /// The window manager's decorations the last fit allowed for.
    FrameMargins fittedDecorations_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace grubin
