#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "Foundation/RawValue.hpp"

namespace grubin {

/// The interface language: the system's choice or one of the supported languages.
enum class AppLanguage {
    system,
    english,
    simplifiedChinese,
    traditionalChinese,
    japanese,
    korean,
    german,
    french,
    spanish,
    portuguese,
    russian,
};

template <>
struct EnumCases<AppLanguage> {
    static constexpr std::array all{
        AppLanguage::system,   AppLanguage::english, AppLanguage::simplifiedChinese, AppLanguage::traditionalChinese,
        AppLanguage::japanese, AppLanguage::korean,  AppLanguage::german,            AppLanguage::french,
        AppLanguage::spanish,  AppLanguage::portuguese, AppLanguage::russian,
    };
};

constexpr std::string_view rawValue(AppLanguage language) {
    switch (language) {
    case AppLanguage::system: return "system";
    case AppLanguage::english: return "en";
    case AppLanguage::simplifiedChinese: return "zh-Hans";
    case AppLanguage::traditionalChinese: return "zh-Hant";
    case AppLanguage::japanese: return "ja";
    case AppLanguage::korean: return "ko";
    case AppLanguage::german: return "de";
    case AppLanguage::french: return "fr";
    case AppLanguage::spanish: return "es";
    case AppLanguage::portuguese: return "pt-BR";
    case AppLanguage::russian: return "ru";
    }
    return {};
}

/// Every language but `system`, in the same order.
constexpr std::array<AppLanguage, 10> spokenLanguages() {
    std::array<AppLanguage, 10> spoken{};
    for (std::size_t index = 0; index < spoken.size(); ++index) spoken[index] = allCases<AppLanguage>()[index + 1];
    return spoken;
}

/// The supported language a language or locale identifier such as "zh_TW" or "pt-PT" names;
/// nullopt for any other, and never `system`.
std::optional<AppLanguage> matchingLanguage(std::string_view identifier);

} // namespace grubin
