#pragma once

#include <optional>
#include <string>

#include <unicode/locid.h>

#include "Models/AppLanguage.hpp"

namespace grubin {

/// The locale in which texts of `language` are formatted: the language with its script where it
/// needs one ("zh" with "Hant"), and the region of the user's own locale, so Portuguese is written
/// for Portugal for a user in Portugal. A region ICU does not accept is left out. `system` is
/// taken as English.
icu::Locale interfaceLocale(AppLanguage language, const std::optional<std::string>& region);

} // namespace grubin
