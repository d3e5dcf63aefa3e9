#include "Support/Localization/CatalogueLanguage.hpp"

#include <array>

namespace grubin {
namespace {

constexpr std::array<std::string_view, 1> otherOnly{"other"};
constexpr std::array<std::string_view, 2> oneAndOther{"one", "other"};
// A separate form for millions: "1 000 000 de jours".
constexpr std::array<std::string_view, 3> oneManyAndOther{"one", "many", "other"};
// Whole numbers are one, few or many; "other" is the form for fractions, which no count the
// program gives takes, and what a text that counts shows when it is looked up without a count.
constexpr std::array<std::string_view, 4> oneFewManyAndOther{"one", "few", "many", "other"};

} // namespace

std::string_view catalogueName(AppLanguage language) {
    switch (language) {
    case AppLanguage::simplifiedChinese: return "zh_CN";
    case AppLanguage::traditionalChinese: return "zh_TW";
    case AppLanguage::portuguese: return "pt_BR";
    default: return rawValue(language);
    }
}

std::span<const std::string_view> cataloguePluralForms(AppLanguage language) {
    switch (language) {
    case AppLanguage::system:
    case AppLanguage::english:
    case AppLanguage::german: return oneAndOther;
    case AppLanguage::french:
    case AppLanguage::spanish:
    case AppLanguage::portuguese: return oneManyAndOther;
    case AppLanguage::russian: return oneFewManyAndOther;
    case AppLanguage::simplifiedChinese:
    case AppLanguage::traditionalChinese:
    case AppLanguage::japanese:
    case AppLanguage::korean: return otherOnly;
    }
    return otherOnly;
}

} // namespace grubin
