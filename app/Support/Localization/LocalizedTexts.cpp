/*
 * Defines the accessors declared in LocalizedTexts.hpp and lists every key for the catalogue
 * tools, both by including L10nTable.inc twice under different macro definitions. In the first
 * pass each table entry becomes a function body that calls tr, trCounted, or tr on a chosenKey. In
 * the second pass, inside allTextKeys, the same entries become TextKey records that carry the
 * kinds of their values and whether they count. Between the two passes sit the hand-written
 * accessors, which combine several texts.
 */
#include "Support/Localization/LocalizedTexts.hpp"

#include <string_view>
#include <type_traits>

#include "Infestation/SpiritGourd.hpp"
#include "Support/Localization/TextKeys.hpp"

namespace grubin::L10n {
namespace {

/// The key of a text chosen by a value: the prefix, the value's raw value and the suffix.
template <typename Enumeration>
std::string chosenKey(std::string_view prefix, Enumeration value, std::string_view suffix) {
    // Integral raw values are turned into digits, and string raw values are appended as they are.
    // For example, prefix "p.", a raw value of 2 and suffix ".s" give "p.2.s".
    std::string key(prefix);
    if constexpr (std::is_integral_v<RawValueOf<Enumeration>>) {
        key += std::to_string(rawValue(value));
    } else {
        key += rawValue(value);
    }
    key += suffix;
    return key;
}

} // namespace

// First pass: each macro expands to the body of the accessor that the header declared for the same
// entry.
#define GRUBIN_L10N_TEXT(space, name, key) \
    std::string space::name() { return tr(key); }
#define GRUBIN_L10N_FORMAT1(space, name, key, kind1, parameter1) \
    std::string space::name(GRUBIN_L10N_TYPE_##kind1 parameter1) { return tr(key, {parameter1}); }
#define GRUBIN_L10N_FORMAT2(space, name, key, kind1, parameter1, kind2, parameter2)                 \
    std::string space::name(GRUBIN_L10N_TYPE_##kind1 parameter1, GRUBIN_L10N_TYPE_##kind2 parameter2) { \
        return tr(key, {parameter1, parameter2});                                                   \
    }
// The value a text that counts takes its form from: its first or its second.
#define GRUBIN_L10N_COUNTED_VALUE_1(first, second) first
#define GRUBIN_L10N_COUNTED_VALUE_2(first, second) second
// The single integer is both the count that picks the form and the only value filled into the
// text.
#define GRUBIN_L10N_COUNTED1(space, name, key, parameter1) \
    std::string space::name(std::int64_t parameter1) { return trCounted(key, parameter1, {parameter1}); }
#define GRUBIN_L10N_COUNTED2(space, name, key, counted, kind1, parameter1, kind2, parameter2)                 \
    std::string space::name(GRUBIN_L10N_TYPE_##kind1 parameter1, GRUBIN_L10N_TYPE_##kind2 parameter2) {      \
        return trCounted(key, GRUBIN_L10N_COUNTED_VALUE_##counted(parameter1, parameter2), {parameter1, parameter2}); \
    }
// The count picks the form, but the text has no placeholders to fill.
#define GRUBIN_L10N_COUNTED_WORD(space, name, key) \
    std::string space::name(std::int64_t count) { return trCounted(key, count, {}); }
// The key is built anew from the value at each call.
#define GRUBIN_L10N_CHOSEN(space, name, Enumeration, prefix, suffix) \
    std::string space::name(Enumeration value) { return tr(chosenKey(prefix, value, suffix)); }
#include "Support/Localization/L10nTable.inc"
#undef GRUBIN_L10N_COUNTED_VALUE_1
#undef GRUBIN_L10N_COUNTED_VALUE_2

// `items` picks the form of the outer text, while the days phrase gets its own form from `days`
// and goes in as a text value. In English, 3 items and 1 day give the outer "other" form with the
// inner ".one" form.
std::string EmptyTrash::olderMessage(std::int64_t items, std::int64_t days) {
    return trCounted(Keys::emptyOlderMessage, items, {items, trCounted(Keys::emptyOlderDays, days, {days})});
}

std::string Units::size(const std::string& number, std::int64_t power) {
    std::string unit;
    // A power of 0 or below also counts as kilobytes, and any power of 4 or more as terabytes.
    if (power <= 1) {
        unit = tr(Keys::unitKilobytes);
    } else if (power == 2) {
        // Megabytes come through their generated accessor, the others through tr on their keys.
        unit = megabytes();
    } else if (power == 3) {
        unit = tr(Keys::unitGigabytes);
    } else {
        unit = tr(Keys::unitTerabytes);
    }
    // Both the number and the unit go in as text values, so the text itself decides their order
    // and spacing.
    return tr(Keys::unitSize, {number, unit});
}

std::string PestControl::title(Extermination tool) {
    // Any tool other than spray gets the torch texts.
    return tool == Extermination::spray ? Action::spray() : Action::torch();
}

std::string PestControl::help(Extermination tool) {
    return tool == Extermination::spray ? Action::sprayHelp() : Action::torchHelp();
}

std::vector<std::string> PestControl::sharedRules() {
    // The order in this list is the order in which the rules are shown.
    return {tr(Keys::pestRuleReach),    tr(Keys::pestRuleOneAtATime), tr(Keys::pestRuleRecharge),
            tr(Keys::pestRuleReprieve), tr(Keys::pestRuleShoo),       tr(Keys::pestRuleGourd),
            tr(Keys::pestRuleSounds)};
}

// The gourd's capacity fills the second placeholder.
std::string Gourd::occupancy(std::int64_t held) { return tr(Keys::gourdOccupancy, {held, SpiritGourd::capacity}); }

std::vector<TextKey> allTextKeys() {
    using enum TextArgumentKind;
    // Second pass: each macro is redefined to append the entry's key, the kinds of its values and
    // its counting flag. The KEY macros add keys that have no generated accessor in this file.
    std::vector<TextKey> keys;
#define GRUBIN_L10N_TEXT(space, name, key) keys.push_back({key, {}});
#define GRUBIN_L10N_FORMAT1(space, name, key, kind1, parameter1) keys.push_back({key, {kind1}});
#define GRUBIN_L10N_FORMAT2(space, name, key, kind1, parameter1, kind2, parameter2) \
    keys.push_back({key, {kind1, kind2}});
// One integer kind matches the single value that the COUNTED1 accessor passes.
#define GRUBIN_L10N_COUNTED1(space, name, key, parameter1) keys.push_back({key, {integer}, true});
#define GRUBIN_L10N_COUNTED2(space, name, key, counted, kind1, parameter1, kind2, parameter2) \
    keys.push_back({key, {kind1, kind2}, true});
// Counted without values, so the catalogue does not mark it c-format unless its English text holds
// a '%'.
#define GRUBIN_L10N_COUNTED_WORD(space, name, key) keys.push_back({key, {}, true});
#define GRUBIN_L10N_CHOSEN(space, name, Enumeration, prefix, suffix) \
    for (Enumeration value : allCases<Enumeration>()) keys.push_back({chosenKey(prefix, value, suffix), {}});
#define GRUBIN_L10N_KEY(name, key) keys.push_back({key, {}});
#define GRUBIN_L10N_KEY_FORMAT2(name, key, kind1, kind2) keys.push_back({key, {kind1, kind2}});
#define GRUBIN_L10N_KEY_COUNTED1(name, key) keys.push_back({key, {integer}, true});
#define GRUBIN_L10N_KEY_COUNTED2(name, key, counted, kind1, kind2) keys.push_back({key, {kind1, kind2}, true});
#include "Support/Localization/L10nTable.inc"
    return keys;
}

} // namespace grubin::L10n
