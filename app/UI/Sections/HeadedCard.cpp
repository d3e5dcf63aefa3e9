/*
 * Builds one settings card under its heading: the heading goes onto the page first, then a card
 * whose content holds a margin-free vertical layout, returned for the caller's rows.
 */
#include "UI/Sections/HeadedCard.hpp"

#include <QVBoxLayout>

#include "UI/Components/Card.hpp"
#include "UI/Components/SectionHeading.hpp"

namespace grubin {

QVBoxLayout* addHeadedCard(QVBoxLayout& page, const QString& heading, int rowSpacing) {
    page.addWidget(new SectionHeading(heading));
    auto* card = new Card;
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowSpacing);
    card->setContent(rows);
    page.addWidget(card);
    return layout;
}

} // namespace grubin
