/*
 * Builds a Qt main window with a fixed-width list of page names on the left and a large, centred
 * heading with the chosen page's title. Choosing a row or calling show moves to that page. select
 * keeps section_, the heading and the list's current row in step. nameSections rebuilds the list's
 * texts from title() without emitting row changes, and setMainMenu calls it after each menu
 * replacement. The child widgets are owned through Qt parent links under window_.
 */
#include "App/Desktop/PlainMainWindow.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>

#include <algorithm>

#include "App/Desktop/MainMenuBar.hpp"

namespace grubin {

namespace {

constexpr int sidebarWidth = 180;
constexpr QSize initialSize(720, 480);

// The position of section in EnumCases<MainSection>::all, which is also its row in the list; a
// case not found gives the number of cases.
int indexOf(MainSection section) {
    const auto& all = EnumCases<MainSection>::all;
    return static_cast<int>(std::find(all.begin(), all.end(), section) - all.begin());
}

} // namespace

PlainMainWindow::PlainMainWindow(std::function<void()> refreshStates)
    : refreshStates_(std::move(refreshStates)), window_(std::make_unique<QMainWindow>()) {
    window_->setWindowTitle(QStringLiteral("Grubin"));
    window_->resize(initialSize);
    auto* content = new QWidget(window_.get());
    auto* layout = new QHBoxLayout(content);
    sections_ = new QListWidget(content);
    sections_->setFixedWidth(sidebarWidth);
    heading_ = new QLabel(content);
    heading_->setTextFormat(Qt::PlainText);
    heading_->setAlignment(Qt::AlignCenter);
    QFont font = heading_->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    heading_->setFont(font);
    layout->addWidget(sections_);
    layout->addWidget(heading_, 1);
    window_->setCentralWidget(content);
    nameSections();
    // A row of -1 (no current row) or one beyond the cases is ignored.
    QObject::connect(sections_, &QListWidget::currentRowChanged, sections_, [this](int row) {
        const auto& all = EnumCases<MainSection>::all;
        if (row >= 0 && row < static_cast<int>(all.size())) select(all[static_cast<std::size_t>(row)]);
    });
    select(MainSection::overview);
}

PlainMainWindow::~PlainMainWindow() = default;

void PlainMainWindow::show(MainSection section) {
    // The states are refreshed before the page is selected, so the page is drawn with current
    // values.
    if (refreshStates_) refreshStates_();
    select(section);
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
}

void PlainMainWindow::setMainMenu(const std::vector<MainMenu::Menu>& menus,
                                  const std::function<void(MenuAction)>& perform,
                                  const std::function<bool(MenuAction)>& isEnabled) {
    // setMenuBar deletes the bar it replaces.
    window_->setMenuBar(MainMenuBar::make(menus, perform, isEnabled, window_.get()));
    // The titles are read again, so the list and heading follow the language in force when the
    // menu is replaced.
    nameSections();
}

bool PlainMainWindow::isVisible() const { return window_->isVisible(); }

QMenuBar* PlainMainWindow::menuBar() const { return window_->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly); }

void PlainMainWindow::select(MainSection section) {
    section_ = section;
    heading_->setText(QString::fromStdString(title(section)));
    // The row is set only when it differs, so the currentRowChanged handler calling select again
    // finds it equal and stops there.
    if (sections_->currentRow() != indexOf(section)) sections_->setCurrentRow(indexOf(section));
}

void PlainMainWindow::nameSections() {
    // The blocker keeps clear and setCurrentRow from firing currentRowChanged, so select is not
    // re-entered mid-rebuild; the heading is therefore set directly below.
    const QSignalBlocker blocker(sections_);
    sections_->clear();
    for (MainSection section : EnumCases<MainSection>::all) {
        sections_->addItem(QString::fromStdString(title(section)));
    }
    sections_->setCurrentRow(indexOf(section_));
    heading_->setText(QString::fromStdString(title(section_)));
}

} // namespace grubin
