/*
 * Lays out the About page from top to bottom. First comes a header with the brand mark, name,
 * tagline and current version. Next is a card with the description, privacy and credit notes and a
 * privacy-policy button. Last are a heading and one field-note row per insect species. Each text
 * except the version and scientific names is looked up by key through L10n::tr.
 */
#include "UI/Sections/AboutSection.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Models/InsectSpecies.hpp"
#include "Support/Localization/L10n.hpp"
#include "UI/Components/BrandMark.hpp"
#include "UI/Components/Card.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/SectionHeading.hpp"
#include "UI/Components/SpecimenImage.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Sections/ProductSite.hpp"
#include "UI/Sections/ProductVersion.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

QString aboutText(std::string_view key) { return QString::fromStdString(L10n::tr(key)); }

// The view is copied by pointer and length, since a string_view need not end in a null.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

EngravedLabel* wrappingLabel(const QString& text, const QFont& font, const QColor& color) {
    auto* label = new EngravedLabel(text, font, color);
    label->setWordWrap(true);
    return label;
}

// The row is named after the species' raw value. The same value forms its keys: "species.<raw>"
// for the common name and "species.<raw>.habit" for the habit line.
QWidget* fieldNote(InsectSpecies species) {
    auto* row = new QWidget;
    row->setObjectName(fromView(rawValue(species)));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(new SpecimenImage(species, 44), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* names = new QHBoxLayout;
    names->setSpacing(6);
    const std::string key = "species." + std::string(rawValue(species));
    // Baseline alignment lines up the common and scientific names despite their different fonts;
    // the stretch after them keeps both at the left.
    names->addWidget(new EngravedLabel(aboutText(key), Typeface::title(14), Palette::ink), 0, Qt::AlignBaseline);
    names->addWidget(new EngravedLabel(fromView(scientificName(species)), Typeface::latin(11.5), Palette::inkSecondary), 0,
                     Qt::AlignBaseline);
    names->addStretch(1);
    texts->addLayout(names);
    texts->addWidget(wrappingLabel(aboutText(key + ".habit"), Typeface::label(11.5), Palette::inkSecondary));
    line->addLayout(texts, 1);
    return row;
}

} // namespace

AboutSection::AboutSection(AnimationDriver& animations, std::function<void(const std::string& address)> openWebPage,
                           QWidget* parent)
    : PageView(parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    // The negative left margin pulls the brand mark ten pixels left of the page's content edge.
    header->setContentsMargins(-10, 0, 0, 0);
    header->addWidget(new BrandMark(100));
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(new EngravedLabel(aboutText("app.name"), Typeface::title(30), Palette::ink, engraved(false)));
    names->addWidget(new EngravedLabel(aboutText("app.tagline"), Typeface::serif(14), Palette::inkSecondary));
    names->addWidget(new EngravedLabel(QString::fromStdString(ProductVersion::current().text()),
                                       Typeface::label(11), Palette::inkFaint));
    header->addLayout(names, 1);
    page->addLayout(header);

    auto* card = new Card(14);
    auto* notes = new QWidget;
    auto* column = new QVBoxLayout(notes);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(wrappingLabel(aboutText("about.description"), Typeface::label(12.5), Palette::ink));
    column->addWidget(wrappingLabel(aboutText("about.privacy"), Typeface::label(11.5), Palette::inkSecondary));
    column->addWidget(wrappingLabel(aboutText("about.credit"), Typeface::label(11), Palette::inkFaint));
    auto* policyRow = new QHBoxLayout;
    // The stretch pushes the policy button to the card's right edge.
    policyRow->addStretch(1);
    GelButtonStyle style;
    style.tint = GelButtonStyle::Tint::graphite;
    style.compact = true;
    auto* policy = new GelButton(animations, aboutText("general.privacyPolicy"), style);
    // The callback is moved into the handler and handed to ProductSite::openPrivacyPolicy on each
    // click.
    connect(policy, &QAbstractButton::clicked, this,
            [open = std::move(openWebPage)] { ProductSite::openPrivacyPolicy(open); });
    policyRow->addWidget(policy);
    column->addLayout(policyRow);
    card->setContent(notes);
    page->addWidget(card);

    page->addWidget(new SectionHeading(aboutText("about.fieldNotes")));
    auto* list = new QVBoxLayout;
    list->setSpacing(10);
    // Rows follow the order of EnumCases<InsectSpecies>::all.
    for (InsectSpecies species : EnumCases<InsectSpecies>::all) list->addWidget(fieldNote(species));
    page->addLayout(list);
}

} // namespace grubin
