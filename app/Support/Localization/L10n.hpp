#pragma once

#include <cstdint>

#include <initializer_list>
#include <string>
#include <string_view>

#include <unicode/locid.h>

#include "Models/AppLanguage.hpp"
#include "Settings/KeyValueStoring.hpp"
#include "Support/Localization/SystemLanguages.hpp"
#include "Support/Localization/TextFormat.hpp"

/// The interface language and the look-up of every text the program draws itself. The texts
/// are reached through the named accessors of LocalizedTexts.hpp; only those spell keys.
///
/// The language starts as English. Each look-up asks the string table of the language in force
/// anew, so no text outlives a change of language. All functions may be called from any thread;
/// the program calls them on the main thread.
namespace grubin::L10n {

/// The key of the program's own store under which the chosen language is kept for the texts
/// that the desktop libraries draw for the program.
inline constexpr std::string_view storedLanguagesKey = "AppleLanguages";

/// The resolved interface language in force; never `system`.
AppLanguage language();

/// How many times the interface locale has been replaced: what was made for an earlier count
/// is out of date.
std::uint64_t localeChanges();

/// The locale of the interface language, with the user's own region: texts with values and
/// the formatters are written in it.
icu::Locale locale();

/// Resolves the language setting and, only when that gives another language than the one in
/// force, replaces the string table and the locale and re-localises the formatters.
void setLanguage(AppLanguage setting);
/// The same with the user's languages and region read from `environment`.
void setLanguage(AppLanguage setting, const EnvironmentLookup& environment);

/// The language a setting stands for: the setting itself, or for `system` the first supported
/// language of the user's preferred ones (`systemLanguageList`), English when there is none.
/// The program's own stored "AppleLanguages" is never read here.
AppLanguage resolve(AppLanguage setting);
AppLanguage resolve(AppLanguage setting, const EnvironmentLookup& environment);

/// The text of `key` in the language in force; the key itself when the table lacks it.
std::string tr(std::string_view key);

/// The text of `key` with its placeholders filled by `arguments`, in order (`formatText`);
/// integers are written with the grouping of `locale()`. A missing key gives the bare key.
std::string tr(std::string_view key, std::initializer_list<TextArgument> arguments);

/// A text that counts: the form of `key` that the plural rules of the language in force give
/// `count` (`PluralForms`), its placeholders filled as by `tr`. A form the table lacks falls
/// back to the text under `key` itself, and a missing key gives the bare key.
std::string trCounted(std::string_view key, std::int64_t count, std::initializer_list<TextArgument> arguments);

/// Keeps the chosen language in the program's own store as a list of one raw value (["pt-BR"]),
/// or removes it for `system`, writing only when the stored value differs.
void persistForSystemText(AppLanguage setting, KeyValueStoring& defaults);

/// The name of a language in its own language ("Deutsch"); `system` is the looked-up text of
/// "general.language.system".
std::string languageName(AppLanguage language);

} // namespace grubin::L10n
