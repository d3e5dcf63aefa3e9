#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <unicode/locid.h>

#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/L10n.hpp"

namespace grubin::testing {

/// A fixture base that sets the interface language without reading the environment, and puts
/// English back afterwards, so no test leaves another language behind.
class FixedInterfaceLanguage : public ::testing::Test {
protected:
    void TearDown() override { useLanguage(AppLanguage::english, "en_US"); }

    /// The texts of `language`, with numbers written in `locale` ("de_DE").
    static void useLanguage(AppLanguage language, const char* locale) {
        L10n::setLanguage(language, [](const char*) { return std::optional<std::string>(); });
        Formatters::setLocale(icu::Locale(locale));
    }
};

} // namespace grubin::testing
