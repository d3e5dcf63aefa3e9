// Every text of the main window (its sidebar and each page) and of the status panel fits its box
// in every interface language at the window's first size: no line wider than its label, none cut
// with an ellipsis, no word broken across lines.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/L10n.hpp"
#include "UI/MainWindow/MainView.hpp"
#include "UI/MainWindow/MainWindowController.hpp"
#include "UI/MenuBar/MenuBarPanelRoot.hpp"
#include "UI/MenuBar/PanelShape.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "app/UI/MenuBar/MenuBarTestbed.hpp"

namespace grubin {
namespace {

// Returns no value for any name; useLanguage passes it to L10n::setLanguage as its lookup.
std::optional<std::string> textFitNoEnvironment(const char*) { return std::nullopt; }

/// Less than this much overhang, in points, is rounding.
constexpr double slack = 0.5;

/// Where a widget sits: its class and name and those of its parents.
std::string placeOf(const QWidget& widget) {
    // Built from the widget outward, each parent going in front, so the result reads from
    // outermost to the widget, as in "MainView < QScrollArea < QLabel#title".
    std::string place;
    for (const QWidget* at = &widget; at != nullptr; at = at->parentWidget()) {
        std::string step = at->metaObject()->className();
        if (!at->objectName().isEmpty()) step.append("#").append(at->objectName().toStdString());
        place = place.empty() ? step : step + " < " + place;
        // Checked after each step is added, so the result can run one step past 200 characters.
        if (place.size() > 200) break;
    }
    return place;
}

// True for code points U+30A0 to U+30FF, the Katakana block; a single UTF-16 unit cannot hold
// anything outside the Basic Multilingual Plane.
bool isKatakana(QChar character) {
    const char16_t code = character.unicode();
    return code >= 0x30A0 && code <= 0x30FF;
}

/// Collects every text that does not fit: lines a label cannot hold, words broken across its
/// lines, lines `drawLine` had to cut, buttons and menus narrower than their text.
class TextFitCheck {
public:
    TextFitCheck() {
        // What watchCutLines returns is kept in previous_ and handed back on destruction;
        // meanwhile every line drawLine cuts is reported, with the width it would need at its
        // smallest scale.
        previous_ = watchCutLines([this](const TextLine& line, const QRectF& frame) {
            std::ostringstream why;
            why << "cut to fit " << frame.width() << " pt (needs " << naturalWidth(line.text, line.font) * line.minimumScale
                << " pt at its smallest)";
            report("painted line", line.text, why.str());
        });
    }
    ~TextFitCheck() { watchCutLines(std::move(previous_)); }
    // Copies are barred, since each would hand previous_ back to watchCutLines when destroyed.
    TextFitCheck(const TextFitCheck&) = delete;
    TextFitCheck& operator=(const TextFitCheck&) = delete;

    /// Paints `root` (so painted lines are measured) and looks at every visible control in it.
    void check(QWidget& root, const std::string& where) {
        // Every fault reported until the next check starts with this name.
        where_ = where;
        // Cached pictures would skip the painting that measures.
        LayerCache::shared().clear();
        // Activating the layout gives the children their geometry at root's current size, so the
        // widths compared below are the ones the painting used.
        if (root.layout() != nullptr) root.layout()->activate();
        QImage image(root.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Rendering into a throwaway image runs the paint code, and the cut-line watcher reports
        // during it.
        root.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        for (QLabel* label : root.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&root)) checkLabel(*label);
        }
        for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
            // Only push buttons and check boxes are compared with their size hint; other buttons
            // are left out.
            const bool drawnByStyle = qobject_cast<QPushButton*>(button) != nullptr || qobject_cast<QCheckBox*>(button) != nullptr;
            // Widths are whole numbers, so with the slack a button 99 wide against a hint of 100
            // is reported (99.5 < 100) and one 100 wide is not.
            if (drawnByStyle && button->isVisibleTo(&root) && button->width() + slack < button->sizeHint().width())
                report(placeOf(*button), button->text(), "button narrower than its text");
        }
        for (QComboBox* menu : root.findChildren<QComboBox*>()) {
            if (menu->isVisibleTo(&root) && menu->width() + slack < menu->sizeHint().width())
                report(placeOf(*menu), menu->currentText(), "menu narrower than its longest entry");
        }
    }

    const std::vector<std::string>& faults() const { return faults_; }

private:
    void report(const std::string& place, const QString& text, const std::string& why) {
        // Each fault reads as: where, the quoted text, why, then the widget's place in brackets.
        faults_.push_back(where_ + ": \"" + text.toStdString() + "\" " + why + " [" + place + "]");
    }

    void checkLabel(const QLabel& label) {
        QString text = label.text();
        if (text.isEmpty()) return;
        // With the newline turned into a line separator, QTextLayout breaks the line there as the
        // label does.
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        const int margin = label.margin();
        // The box that text may use: the contents rectangle shrunk by the label's margin on all
        // four sides.
        const QRectF area = QRectF(label.contentsRect()).adjusted(margin, margin, -margin, -margin);
        QTextLayout layout(text, label.font());
        QTextOption option;
        // Without word wrap, lines break only at the separators the text holds.
        option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        double widest = 0;
        std::vector<int> breaks;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Labels without word wrap get a width of 1e6, so no line breaks by width and widest
            // is the full length of each written line.
            line.setLineWidth(label.wordWrap() ? area.width() : 1e6);
            widest = std::max(widest, line.naturalTextWidth());
            // Records where each line ends, which is where the next line starts.
            breaks.push_back(line.textStart() + line.textLength());
        }
        layout.endLayout();
        // The last line's end is the end of the text and not a break, so it is dropped.
        if (!breaks.empty()) breaks.pop_back();

        const std::string place = placeOf(label);
        // Overhang under the slack is not reported: 120.3 pt in a 120 pt box passes, 121 pt is
        // reported.
        if (widest > area.width() + slack) {
            std::ostringstream why;
            why << "is " << widest << " pt wide in a box of " << area.width() << " pt";
            report(place, label.text(), why.str());
        }
        // Running Japanese text may break between any two kana; a name (no space, no punctuation)
        // may not break inside its katakana.
        const bool isName = std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c.isPunct(); });
        // Text that is not a name iterates an empty list, so its breaks are not checked.
        for (int at : isName ? breaks : std::vector<int>{}) {
            // Steps back over trailing spaces to the last visible character before the break,
            // stopping at index 0.
            int before = at - 1;
            while (before > 0 && text[before].isSpace()) --before;
            // A break with katakana on both sides splits a word.
            if (before >= 0 && at < text.size() && isKatakana(text[before]) && isKatakana(text[at]))
                report(place, label.text(), "breaks inside a word");
        }
    }

    CutLineWatcher previous_;
    std::string where_;
    std::vector<std::string> faults_;
};

// Puts the tests on the menu bar testbed, with a trash snapshot whose large counts and sizes give
// the longest formatted texts.
class TextFit : public testing::MenuBarTest {
protected:
    TextFit() {
        TrashSnapshot snapshot;
        snapshot.itemCount = 1234;
        snapshot.fileCount = 56789;
        snapshot.totalBytes = 987'654'321'000;
        // The oldest item is 400 days (400 × 86400 seconds) before the bench's present time.
        snapshot.oldestItemDate = bench.now() - 400 * 86400;
        snapshot.startupVolumeAvailableBytes = 400'000'000'000;
        snapshot.startupVolumeTotalBytes = 1'000'000'000'000;
        publish(snapshot);
    }
    // Runs what is still queued, then returns to English so the language chosen here does not
    // carry into later tests.
    ~TextFit() override {
        bench.loop.runPending();
        useLanguage(AppLanguage::english);
    }

    // Sets the language for the text tables, the number and date formatting, and the app's
    // settings.
    void useLanguage(AppLanguage language) {
        L10n::setLanguage(language, textFitNoEnvironment);
        Formatters::setLocale(L10n::locale());
        bench.changeSettings([language](AppSettings& settings) { settings.general.language = language; });
        // Runs whatever the change queued, so views built after this see the new language.
        bench.loop.runPending();
    }

    static void savePicture(QWidget& widget, const std::string& name) {
        // Renders the widget at scale 1 into the test output folder, as a picture of what was
        // checked.
        testing::renderWidget(widget, 1).save(QString::fromStdString((testing::testOutputFolder("TextFit") / name).string()));
    }

    // The page each MainView opens with; the test sets its section before building the view.
    MainNavigation navigation;
};

// Each language is set before any view is built, and each page gets a fresh MainView so it opens
// with the section just chosen, while one TextFitCheck gathers faults across all languages and
// pages.
TEST_F(TextFit, EveryTextFitsItsBoxInEveryLanguage) {
    TextFitCheck check;
    for (AppLanguage language : spokenLanguages()) {
        useLanguage(language);
        const std::string code(rawValue(language));
        for (MainSection section : EnumCases<MainSection>::all) {
            navigation.section.set(section);
            MainView view(MainViewContext{*model, &navigation, &bench.loop, &animations, {}});
            const WindowSize size = MainWindowController::defaultSize;
            view.resize(int(size.width), int(size.height));
            const std::string where = code + " " + std::string(rawValue(section));
            check.check(view, where);
            // The whole page, as far as it scrolls.
            auto* area = view.findChild<QScrollArea*>();
            ASSERT_NE(area, nullptr);
            QWidget& content = *area->widget();
            // Wrapped content can need more height for its width than it has now, so the larger of
            // the two is taken as the page's full height.
            const int pageHeight = std::max(content.height(), content.heightForWidth(content.width()));
            // Grows the window by what the page lacks, so nothing scrolls: a 600 pt window whose
            // scroll area is 400 pt, showing a 900 pt page, becomes 600 - 400 + 900 = 1100 pt
            // tall.
            view.resize(int(size.width), int(size.height) - area->height() + pageHeight);
            check.check(view, where);
            savePicture(view, code + "-" + std::string(rawValue(section)) + ".png");
        }
        MenuBarPanelRoot panel(*model, panelDependencies().services, 212, {});
        // The panel gets its fixed width and the height it says it needs, so its texts are checked
        // at the size it is shown at.
        panel.resize(int(PanelMetrics::width), panel.fittingHeight());
        check.check(panel, code + " panel");
        savePicture(panel, code + "-panel.png");
    }
    std::string all;
    // All faults are joined so a single failure lists every text that does not fit, not just the
    // first.
    for (const std::string& fault : check.faults()) all += fault + "\n";
    EXPECT_TRUE(check.faults().empty()) << check.faults().size() << " texts do not fit:\n" << all;
}

} // namespace
} // namespace grubin
