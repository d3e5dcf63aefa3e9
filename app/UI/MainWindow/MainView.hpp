#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "Model/MainSection.hpp"
#include "Foundation/Signal.hpp"
#include "Models/AppLanguage.hpp"
#include "UI/Components/ModelRefresh.hpp"
#include "UI/Sections/GeneralServices.hpp"

class QScrollArea;

namespace grubin {

class AnimationDriver;
class AppModel;
class MainLoop;
class NoticeBanner;
class PageView;
class Sidebar;
class SpriteSheetStore;
struct MainNavigation;

/// What the main window's pages are built from.
struct MainViewContext {
    /// The model outlives the view.
    AppModel& model;
    MainNavigation* navigation = nullptr;
    MainLoop* mainLoop = nullptr;
    AnimationDriver* animations = nullptr;
    GeneralServices services;
};

/// The main window's root view: the sidebar beside the page area, where the selected page scrolls
/// over paper, under the notice that settings are not being saved while they are not. A page switch builds the page anew from its top; a model change refreshes the
/// shown page in place, except a change of the interface language, which rebuilds everything.
/// The wheel scrolls the page; a slider or box under it moves only once it has the focus.
class MainView : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 860;
    static constexpr int minimumHeight = 600;
    static constexpr int pageMargin = 28;
    static constexpr int pageColumnWidth = 780;

    MainView(MainViewContext context, double initialPageWidth = 780, QWidget* parent = nullptr);
    ~MainView() override;

    /// The width a page may use, measured from the page area.
    double pageWidth() const { return pageWidth_; }
    Sidebar& sidebar() const { return *sidebar_; }
    PageView* page() const { return page_; }
    /// Shown while the settings are not being saved.
    NoticeBanner& saveFailureNotice() const { return *saveFailureNotice_; }
    /// Rebuilds counted since the view was made (language changes only).
    int rebuilds() const { return rebuilds_; }
    /// Brings the shown page and the sidebar up to the model now.
    void refreshNow();
    /// Ends editing of any field in the page, committing it.
    void commitEditing();
    /// Builds the section's page anew and shows it from its top.
    void showPage(MainSection section);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    PageView* makePage(MainSection section);
    void refreshSaveFailureNotice();

    MainViewContext context_;
    double pageWidth_;
    AppLanguage builtLanguage_ = AppLanguage::system;
    Sidebar* sidebar_ = nullptr;
    NoticeBanner* saveFailureNotice_ = nullptr;
    QScrollArea* pageArea_ = nullptr;
    PageView* page_ = nullptr;
    /// The Guests page's sprite sheets, kept across its rebuilds: dropping a store waits for the
    /// sheet it is drawing.
    std::shared_ptr<SpriteSheetStore> specimenSheets_;
    int rebuilds_ = 0;
    std::optional<ModelRefresh> modelRefresh_;
    Connection sectionChange_;
};

} // namespace grubin
