#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Models/AppLanguage.hpp"

namespace grubin {

/// Reads one environment variable; nullopt when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

/// The environment of this process.
EnvironmentLookup processEnvironment();

/// The user's preferred languages, most preferred first: the entries of LANGUAGE (separated by
/// colons), or when it names none, the first of LC_ALL, LC_MESSAGES and LANG that is set.
std::vector<std::string> systemLanguageList(const EnvironmentLookup& environment);

/// The language part of a POSIX locale name, "zh_TW" for "zh_TW.UTF-8" and "sr" for "sr@latin":
/// the codeset and the modifier are dropped. nullopt for "C", "POSIX" and an empty name, which
/// name no language.
std::optional<std::string> posixLanguageIdentifier(std::string_view localeName);

/// The first entry of `list` that names a supported language; nullopt when none does.
std::optional<AppLanguage> firstSupportedLanguage(std::span<const std::string> list);

/// The region of the user's locale (the first of LC_ALL, LC_MESSAGES and LANG that is set):
/// "AT" for "de_AT.UTF-8". nullopt when the locale names none.
std::optional<std::string> userRegion(const EnvironmentLookup& environment);

} // namespace grubin
