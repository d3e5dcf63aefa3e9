#pragma once

#include <span>
#include <string_view>

#include "Models/AppLanguage.hpp"

namespace grubin {

/// The name of a language's catalogue in po/, gettext's code for the language: "de", "pt_BR",
/// "zh_CN" for simplified and "zh_TW" for traditional Chinese.
std::string_view catalogueName(AppLanguage language);

/// The plural forms, by the names of the language's plural rules (PluralForms), that a text that
/// counts takes in msgstr[0], msgstr[1]... of the language's catalogue: the order its
/// Plural-Forms header numbers them in. The last is always "other".
std::span<const std::string_view> cataloguePluralForms(AppLanguage language);

} // namespace grubin
