/*
 * Gives each main-window page its localized title and maps a link's page word to a page. The word
 * is cut down to its lower-cased letters before it is compared with each page's lower-cased raw
 * value, so case and punctuation in a link need not match.
 */
#include "Model/MainSection.hpp"

#include "Foundation/UnicodeText.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {

namespace {

/// The check-in page of earlier versions is the rules page now.
constexpr std::string_view checkInWord = "checkin";

/// The letters of `text`, lower-cased; every other character dropped.
std::string lowercaseLetters(std::string_view text) {
    std::string letters;
    GraphemeClusters clusters(text);
    // Works per grapheme cluster, so a letter with combining marks stays whole or is dropped
    // whole.
    while (const auto cluster = clusters.next()) {
        if (startsWithLetter(*cluster)) letters += *cluster;
    }
    return lowercased(letters);
}

} // namespace

std::string title(MainSection section) {
    switch (section) {
    case MainSection::overview: return L10n::Section::overview();
    case MainSection::guests: return L10n::Section::guests();
    case MainSection::rules: return L10n::Section::rules();
    case MainSection::habits: return L10n::Section::habits();
    case MainSection::pestControl: return L10n::Section::pestControl();
    case MainSection::general: return L10n::Section::general();
    case MainSection::about: return L10n::Section::about();
    }
    // Reached only for a value outside the enum's cases.
    return L10n::Section::overview();
}

MainSection mainSection(const std::optional<std::string>& pageWord) {
    if (!pageWord) return MainSection::overview;
    const std::string word = lowercaseLetters(*pageWord);
    for (MainSection section : allCases<MainSection>()) {
        // "Pest-Control" becomes "pestcontrol", which equals the lower-cased raw value of
        // pestControl.
        if (lowercased(rawValue(section)) == word) return section;
    }
    if (word == checkInWord) return MainSection::rules;
    // An unknown word, or one left empty once its non-letters are dropped, falls back to the
    // overview.
    return MainSection::overview;
}

} // namespace grubin
