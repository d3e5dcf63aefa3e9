#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <unicode/locid.h>

#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/L10n.hpp"

namespace grubin::testing {

/// Sets the interface language without reading the environment, with numbers written in
/// `locale` ("de_DE").
inline void useInterfaceLanguage(AppLanguage language, const char* locale) {
    L10n::setLanguage(language, [](const char*) { return std::optional<std::string>(); });
    Formatters::setLocale(icu::Locale(locale));
}

/// A member that puts English with US numbers in force while it lives and again when it goes,
/// so no test leaves another language behind.
struct EnglishInterface {
    EnglishInterface() { useInterfaceLanguage(AppLanguage::english, "en_US"); }
    ~EnglishInterface() { useInterfaceLanguage(AppLanguage::english, "en_US"); }
    EnglishInterface(const EnglishInterface&) = delete;
    EnglishInterface& operator=(const EnglishInterface&) = delete;
};

/// A fixture base in English that may switch languages with `useLanguage`.
class FixedInterfaceLanguage : public ::testing::Test {
protected:
    static void useLanguage(AppLanguage language, const char* locale) { useInterfaceLanguage(language, locale); }

private:
    EnglishInterface english_;
};

} // namespace grubin::testing
