/*
 * Stacks a title, an optional wrapping subtitle and the given content in one column without outer
 * margins.
 */
#include "UI/Components/PageLayout.hpp"

#include <QVBoxLayout>

#include "UI/Components/EngravedLabel.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

PageLayout::PageLayout(const QString& title, const std::optional<QString>& subtitle, QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    // The title alone is built with engraved(false); the subtitle uses the label's own default.
    heading->addWidget(new EngravedLabel(title, Typeface::title(30), Palette::ink, engraved(false)));
    if (subtitle) {
        auto* line = new EngravedLabel(*subtitle, Typeface::serif(14), Palette::inkSecondary);
        line->setWordWrap(true);
        heading->addWidget(line);
    }
    layout->addLayout(heading);
    // A null content leaves the page with just its heading.
    if (content_) layout->addWidget(content_);
}

} // namespace grubin
