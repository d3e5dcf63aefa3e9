/*
 * The main window's content: a sidebar beside a paper area, with a save-failure notice above a
 * scroll area that holds the current page. build() creates all of it from scratch for the current
 * language, and showPage swaps the scroll area's content for a fresh page from makePage. Model
 * announcements are coalesced by modelRefresh_ onto the main loop and reach refreshNow. refreshNow
 * rebuilds everything after a language change and otherwise refreshes the sidebar, notice and
 * page. Section changes call showPage, and page-area resizes push a new page width to the page.
 */
#include "UI/MainWindow/MainView.hpp"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Model/AppModel.hpp"
#include "Foundation/MainLoop.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/NoticeBanner.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/MainWindow/MainNavigation.hpp"
#include "UI/MainWindow/OverviewPage.hpp"
#include "UI/Components/PageLayout.hpp"
#include "UI/Components/PageScrollWheel.hpp"
#include "UI/Components/PageView.hpp"
#include "UI/MainWindow/Sidebar.hpp"
#include "UI/MainWindow/WindowFrame.hpp"
#include "UI/Sections/AboutSection.hpp"
#include "UI/Sections/GeneralSection.hpp"
#include "UI/Sections/GuestsSection.hpp"
#include "UI/Sections/HabitsSection.hpp"
#include "UI/Sections/PestControlSection.hpp"
#include "UI/Sections/RulesSection.hpp"

namespace grubin {

namespace {

/// The notice's distance from the top of the page area.
constexpr int saveFailureNoticeTop = 16;

QString pageText(std::string_view key) { return QString::fromStdString(L10n::tr(key)); }

/// A page in the common frame; a refresh reaches the page inside.
class FramedPage : public PageView {
public:
    // The content goes into the PageLayout's widget tree; inner_ is only a non-owning pointer used
    // to forward refreshes and widths.
    FramedPage(const QString& title, const std::optional<QString>& subtitle, PageView* content) : inner_(content) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new PageLayout(title, subtitle, content));
    }
    void refresh() override {
        if (inner_) inner_->refresh();
    }
    void setPageWidth(double pageWidth) override {
        if (inner_) inner_->setPageWidth(pageWidth);
    }

private:
    PageView* inner_;
};

} // namespace

MainView::MainView(MainViewContext context, double initialPageWidth, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), pageWidth_(initialPageWidth) {
    setMinimumSize(minimumWidth, minimumHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    new PageScrollWheel(*this);
    // Built before the subscriptions, so the sidebar, notice and page exist when the first refresh
    // or section change arrives.
    build();

    // The model announces before it changes: read it on a later turn, once per burst.
    modelRefresh_.emplace(context_.model, *context_.mainLoop, [this] { refreshNow(); });
    sectionChange_ = context_.navigation->section.subscribe([this, initial = true](const MainSection& section) mutable {
        // The first call is skipped because build has already shown the current section.
        if (std::exchange(initial, false)) return;
        showPage(section);
    });
}

MainView::~MainView() = default;

void MainView::build() {
    builtLanguage_ = context_.model.settings().general.language;
    // The layout made in the constructor is a QHBoxLayout, which this cast relies on.
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Clears an earlier build's sidebar and paper. deleteLater defers their deletion to the event
    // loop, so a widget still on the call stack is not destroyed under it.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    sidebar_ = new Sidebar(context_.model, *context_.navigation, *context_.animations);
    row->addWidget(sidebar_);

    auto* paper = new PaperBackground;
    auto* stack = new QVBoxLayout(paper);
    stack->setContentsMargins(0, 0, 0, 0);
    saveFailureNotice_ = new NoticeBanner(*context_.animations);
    auto* noticeRow = new QHBoxLayout;
    noticeRow->setContentsMargins(pageMargin, saveFailureNoticeTop, pageMargin, 0);
    noticeRow->addWidget(saveFailureNotice_);
    stack->addLayout(noticeRow);
    // Set now, so the notice starts in the right state before any model refresh.
    refreshSaveFailureNotice();
    pageArea_ = new QScrollArea;
    pageArea_->setFrameShape(QFrame::NoFrame);
    pageArea_->setWidgetResizable(true);
    pageArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pageArea_->viewport()->setAutoFillBackground(false);
    // Resizes of the scroll area reach eventFilter, which recomputes the page width.
    pageArea_->installEventFilter(this);
    stack->addWidget(pageArea_);
    row->addWidget(paper, 1);
    // Shows the remembered section, so a rebuilt or reopened view returns to the last page.
    showPage(context_.navigation->section.value());
}

void MainView::commitEditing() {
    QWidget* focus = QApplication::focusWidget();
    // Clearing focus inside the view lets an editor that saves on focus loss do so before its page
    // goes.
    if (focus != nullptr && isAncestorOf(focus)) focus->clearFocus();
}

void MainView::showPage(MainSection section) {
    commitEditing();
    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(column);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* holder = new QWidget;
    // The holder is capped at the column width; the 1 : 1000 : 1 stretches centre it once the
    // viewport is wider.
    holder->setMaximumWidth(pageColumnWidth);
    auto* padding = new QVBoxLayout(holder);
    padding->setContentsMargins(pageMargin, 30, pageMargin, 28);
    page_ = makePage(section);
    // The new page gets the last measured width before it is laid out.
    page_->setPageWidth(pageWidth_);
    padding->addWidget(page_);
    padding->addStretch(1);
    centring->addStretch(1);
    centring->addWidget(holder, 1000);
    centring->addStretch(1);
    // The old page goes with its scroll area's content, so the new page starts at the top.
    QWidget* old = pageArea_->takeWidget();
    pageArea_->setWidget(column);
    // The scroll area fills its content's background; the paper shows through instead. A style
    // sheet would do it too, but would also reach the page's menus and sliders.
    column->setAutoFillBackground(false);
    if (old != nullptr) {
        // Deleted once the event that switched pages is done; kept as a child meanwhile, so it
        // goes with the view even where no event loop runs again.
        old->hide();
        old->setParent(this);
        old->deleteLater();
    }
}

PageView* MainView::makePage(MainSection section) {
    switch (section) {
    case MainSection::general:
        return new FramedPage(pageText("section.general"), std::nullopt,
                              new GeneralSection(context_.model, context_.services, *context_.mainLoop, *context_.animations));
    case MainSection::about: return new AboutSection(*context_.animations, context_.services.openWebPage);
    case MainSection::guests:
        // Created on the first visit to the guests page and reused on later visits.
        if (!specimenSheets_) specimenSheets_ = SpecimenBox::makeSheetStore(*context_.mainLoop);
        return new FramedPage(pageText("section.guests"), pageText("guests.subtitle"),
                              new GuestGallery(context_.model, specimenSheets_, *context_.animations));
    case MainSection::rules: return new FramedPage(pageText("section.rules"), std::nullopt, new RulesSection(context_.model, *context_.mainLoop, *context_.animations, context_.services.clock));
    case MainSection::habits:
        return new FramedPage(pageText("section.habits"), std::nullopt,
                              new HabitsSection(context_.model, *context_.animations));
    case MainSection::pestControl:
        return new FramedPage(pageText("section.pestControl"), pageText("pest.page.subtitle"), new PestControlSection(context_.model, *context_.mainLoop, context_.services.clock));
    // Overview, and any value outside the listed cases, falls through to the page below, so every
    // call returns a page.
    case MainSection::overview: break;
    }
    return new OverviewPage(context_.model, *context_.navigation, *context_.mainLoop, *context_.animations, context_.services);
}

void MainView::refreshNow() {
    // A language change makes every text stale, so the whole view is rebuilt instead of refreshed.
    if (context_.model.settings().general.language != builtLanguage_) {
        rebuilds_ += 1;
        build();
        // The fresh widgets were just built from the model, so no further refresh is needed.
        return;
    }
    sidebar_->refresh();
    refreshSaveFailureNotice();
    if (page_ != nullptr) page_->refresh();
}

void MainView::refreshSaveFailureNotice() {
    const auto& failure = context_.model.saveFailure();
    // The notice shows only while the model reports a save failure, and its text is set only then.
    saveFailureNotice_->setVisible(failure.has_value());
    if (!failure) return;
    saveFailureNotice_->text().setText(
        QString::fromStdString(L10n::Permission::settingsNotSaved(failure->folder, failure->reason)));
}

bool MainView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pageArea_ && event->type() == QEvent::Resize) {
        // Only a changed width reaches the page, so resizes that keep the same page width cost
        // nothing.
        const double measured = grubin::pageWidth(pageArea_->width());
        if (measured != pageWidth_) {
            pageWidth_ = measured;
            if (page_ != nullptr) page_->setPageWidth(measured);
        }
    }
    // The event is passed on and never consumed here.
    return QWidget::eventFilter(watched, event);
}

} // namespace grubin
