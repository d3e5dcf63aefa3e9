/*
 * Keeps the interface language and its localisation in one process-wide State, and answers every
 * text look-up from it. A Localization bundles a string table, a locale, an integer formatter and
 * plural rules, all built together for one language. State hands it out as a shared_ptr, so a
 * look-up that is under way keeps its own copy even when setLanguage replaces it meanwhile.
 * setLanguage turns `system` into a real language before State::replace, which counts each actual
 * change for localeChanges. The same file reads and writes the chosen language as a JSON list in
 * the key-value store.
 */
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/SystemTextLanguage.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <unicode/numberformatter.h>

#include "Foundation/Json.hpp"
#include "Support/Localization/IcuText.hpp"
#include "Support/Localization/InterfaceLocale.hpp"
#include "Support/Localization/PluralForms.hpp"
#include "Support/Localization/StringTable.hpp"
#include "Support/Localization/TextKeys.hpp"

namespace grubin::L10n {
namespace {

/// What a language brings with it: its texts, its locale, and the integer writer and plural rules
/// of that locale.
struct Localization {
    // Members are set up in declaration order, so `locale` exists before `integers` and `plurals`
    // are made from it. Reordering the fields would build those two from an unset locale.
    Localization(AppLanguage language, const EnvironmentLookup& environment)
        : strings(StringTable::forLanguage(language)),
          locale(interfaceLocale(language, userRegion(environment))),
          integers(icu::number::NumberFormatter::withLocale(locale)),
          plurals(locale) {}

    StringTable strings;
    icu::Locale locale;
    icu::number::LocalizedNumberFormatter integers;
    PluralForms plurals;

    std::string integerText(std::int64_t value) const {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString text = integers.formatInt(value, status).toString(status);
        // If ICU fails, the plain digits are returned without grouping: 1234567 becomes "1234567".
        return U_SUCCESS(status) ? utf8(text) : std::to_string(value);
    }
};

/// The language in force and its localisation, made for English on first use.
class State {
public:
    static State& shared() {
        // A function-local static is made once, and its first initialisation is thread-safe.
        static State state;
        return state;
    }

    AppLanguage language() {
        std::lock_guard lock(mutex_);
        return language_;
    }

    std::shared_ptr<const Localization> localization() {
        std::lock_guard lock(mutex_);
        // If no language has been installed before the first look-up, the English localisation is
        // built lazily, using the process environment for the region.
        if (!localization_) localization_ = std::make_shared<Localization>(language_, processEnvironment());
        return localization_;
    }

    /// Installs `language`; returns its locale when it replaced another language.
    std::optional<icu::Locale> replace(AppLanguage language, const EnvironmentLookup& environment) {
        std::lock_guard lock(mutex_);
        // The raw values are compared, so setting the language in force again rebuilds nothing,
        // leaves the change count as it is and returns nullopt.
        if (rawValue(language) == rawValue(language_)) return std::nullopt;
        language_ = language;
        localization_ = std::make_shared<Localization>(language, environment);
        // The count goes up only after the new localisation is installed. The release store pairs
        // with the acquire load in changes().
        changes_.fetch_add(1, std::memory_order_release);
        return localization_->locale;
    }

    std::uint64_t changes() const { return changes_.load(std::memory_order_acquire); }

private:
    std::mutex mutex_;
    AppLanguage language_ = AppLanguage::english;
    std::shared_ptr<const Localization> localization_;
    std::atomic<std::uint64_t> changes_{0};
};

// Gives nullopt when nothing is stored, the bytes are not a JSON array, or any entry is not a
// string. An empty array gives an empty list.
std::optional<std::vector<std::string>> storedLanguages(const KeyValueStoring& defaults) {
    const auto bytes = defaults.data(std::string(storedLanguagesKey));
    if (!bytes) return std::nullopt;
    const auto document = parseJson(*bytes);
    if (!document || !document->is_array()) return std::nullopt;
    std::vector<std::string> languages;
    for (const Json& entry : *document) {
        auto text = readString(entry);
        if (!text) return std::nullopt;
        languages.push_back(std::move(*text));
    }
    return languages;
}

} // namespace

AppLanguage language() { return State::shared().language(); }

std::uint64_t localeChanges() { return State::shared().changes(); }

icu::Locale locale() { return State::shared().localization()->locale; }

void setLanguage(AppLanguage setting) { setLanguage(setting, processEnvironment()); }

void setLanguage(AppLanguage setting, const EnvironmentLookup& environment) {
    // The setting is resolved first, so State never holds `system`; replace's returned locale is
    // not used here.
    State::shared().replace(resolve(setting, environment), environment);
}

AppLanguage resolve(AppLanguage setting) { return resolve(setting, processEnvironment()); }

AppLanguage resolve(AppLanguage setting, const EnvironmentLookup& environment) {
    if (setting != AppLanguage::system) return setting;
    const std::vector<std::string> preferred = systemLanguageList(environment);
    // The user's preferred languages are tried in order, and English is taken when none of them is
    // supported.
    return firstSupportedLanguage(preferred).value_or(AppLanguage::english);
}

std::string tr(std::string_view key) {
    const auto localization = State::shared().localization();
    const std::string* text = localization->strings.text(key);
    // A missing key is shown as itself, so an absent text shows up as its key rather than as an
    // empty string.
    return text ? *text : std::string(key);
}

namespace {

std::string formatted(const Localization& localization, const std::string& text,
                      std::initializer_list<TextArgument> arguments) {
    // Integers inside the text are written with this localisation's formatter. `localization`
    // stays alive because the caller holds its shared_ptr.
    return formatText(text, std::span(arguments.begin(), arguments.size()),
                      [&](std::int64_t value) { return localization.integerText(value); });
}

} // namespace

std::string tr(std::string_view key, std::initializer_list<TextArgument> arguments) {
    const auto localization = State::shared().localization();
    const std::string* text = localization->strings.text(key);
    if (!text) return std::string(key);
    return formatted(*localization, *text, arguments);
}

std::string trCounted(std::string_view key, std::int64_t count, std::initializer_list<TextArgument> arguments) {
    const auto localization = State::shared().localization();
    // The count picks the form, and the form picks the key. In English, a count of 1 gives "one"
    // and looks up key + ".one"; a count of 5 gives "other" and looks up the key itself. If the
    // form's key is absent, the plain key is tried next.
    const std::string* text = localization->strings.text(pluralFormKey(key, localization->plurals.formOf(count)));
    if (!text) text = localization->strings.text(key);
    if (!text) return std::string(key);
    return formatted(*localization, *text, arguments);
}

void persistForSystemText(AppLanguage setting, KeyValueStoring& defaults) {
    const auto stored = storedLanguages(defaults);
    const std::string key(storedLanguagesKey);
    if (setting == AppLanguage::system) {
        // Only a stored value that reads as a list of strings is removed; anything that does not
        // parse is left in place.
        if (stored) defaults.set(std::nullopt, key);
        return;
    }
    const std::vector<std::string> wanted{std::string(rawValue(setting))};
    // Nothing is written when the store already holds exactly this one-element list, e.g. ["de"]
    // for German.
    if (stored == wanted) return;
    defaults.set(dumpJson(Json(wanted)), key);
}

AppLanguage systemTextLanguage(const KeyValueStoring& defaults, const EnvironmentLookup& environment) {
    if (const auto stored = storedLanguages(defaults)) {
        // The first supported entry of the stored list wins; with no stored list or no supported
        // entry, the environment decides as for `system`.
        if (const auto language = firstSupportedLanguage(*stored)) return *language;
    }
    return resolve(AppLanguage::system, environment);
}

std::string languageName(AppLanguage language) {
    switch (language) {
    // Only `system` is looked up, so its name follows the language in force. The others are fixed
    // names, each written in its own language.
    case AppLanguage::system: return tr(Keys::languageSystem);
    case AppLanguage::english: return "English";
    case AppLanguage::simplifiedChinese: return "简体中文";
    case AppLanguage::traditionalChinese: return "繁體中文";
    case AppLanguage::japanese: return "日本語";
    case AppLanguage::korean: return "한국어";
    case AppLanguage::german: return "Deutsch";
    case AppLanguage::french: return "Français";
    case AppLanguage::spanish: return "Español";
    case AppLanguage::portuguese: return "Português (Brasil)";
    case AppLanguage::russian: return "Русский";
    }
    // Reached only for a value that none of the cases above covers.
    return std::string(rawValue(language));
}

} // namespace grubin::L10n
