#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Support/Localization/TextFormat.hpp"

namespace grubin::L10n {

/// A key the program looks up, with the kinds of the values its text takes, in order.
struct TextKey {
    std::string key;
    std::vector<TextArgumentKind> arguments;
    /// Written in the form the language's plural rules give a count: the table holds each form.
    bool isCounted = false;
};

/// Every key the program looks up, each once, in the order of the table: the keys every string
/// table must hold.
std::vector<TextKey> allTextKeys();

/// The keys that hand-written accessors look up.
namespace Keys {
#define GRUBIN_L10N_KEY(name, key) inline constexpr std::string_view name = key;
#define GRUBIN_L10N_KEY_FORMAT2(name, key, kind1, kind2) inline constexpr std::string_view name = key;
#define GRUBIN_L10N_KEY_COUNTED1(name, key) inline constexpr std::string_view name = key;
#define GRUBIN_L10N_KEY_COUNTED2(name, key, counted, kind1, kind2) inline constexpr std::string_view name = key;
#include "Support/Localization/L10nTable.inc"
} // namespace Keys

} // namespace grubin::L10n
