/*
 * Maps the stored hot-key record to the X11 keyboard and to display text. Stored key codes look up
 * a fixed table of keys, each with a keysym and an optional display name. Modifier bits map
 * through a second table whose order also sets the text order. isReserved compares a combination
 * against the keys refused with exactly Command or exactly Control, and against Z with Shift.
 */
#include "Platform/Input/HotKeyTable.hpp"

#include <algorithm>
#include <array>

namespace grubin::HotKeyTable {
namespace {

// One row per offered key; codes and keysyms each appear once, so lookups in either direction find
// a single row.
struct Key {
    std::uint32_t keyCode;
    std::uint32_t keysym;
    /// None for a key named by its character in upper case.
    const char* name;
};

constexpr std::uint32_t firstFunctionKeysym = 0xffbe; // F1; F2 to F19 follow in order

// US-layout positions, the layout the stored codes were made on.
constexpr std::array keys{
    Key{0, 'a', nullptr},  Key{1, 's', nullptr},  Key{2, 'd', nullptr},  Key{3, 'f', nullptr},
    Key{4, 'h', nullptr},  Key{5, 'g', nullptr},  Key{6, 'z', nullptr},  Key{7, 'x', nullptr},
    Key{8, 'c', nullptr},  Key{9, 'v', nullptr},  Key{11, 'b', nullptr}, Key{12, 'q', nullptr},
    Key{13, 'w', nullptr}, Key{14, 'e', nullptr}, Key{15, 'r', nullptr}, Key{16, 'y', nullptr},
    Key{17, 't', nullptr}, Key{18, '1', nullptr}, Key{19, '2', nullptr}, Key{20, '3', nullptr},
    Key{21, '4', nullptr}, Key{22, '6', nullptr}, Key{23, '5', nullptr}, Key{24, '=', nullptr},
    Key{25, '9', nullptr}, Key{26, '7', nullptr}, Key{27, '-', nullptr}, Key{28, '8', nullptr},
    Key{29, '0', nullptr}, Key{30, ']', nullptr}, Key{31, 'o', nullptr}, Key{32, 'u', nullptr},
    Key{33, '[', nullptr}, Key{34, 'i', nullptr}, Key{35, 'p', nullptr}, Key{37, 'l', nullptr},
    Key{38, 'j', nullptr}, Key{39, '\'', nullptr}, Key{40, 'k', nullptr}, Key{41, ';', nullptr},
    Key{42, '\\', nullptr}, Key{43, ',', nullptr}, Key{44, '/', nullptr}, Key{45, 'n', nullptr},
    Key{46, 'm', nullptr}, Key{47, '.', nullptr}, Key{50, '`', nullptr},
    Key{36, 0xff0d, "Return"},  Key{48, 0xff09, "Tab"},     Key{49, ' ', "Space"},
    Key{51, 0xff08, "Backspace"}, Key{53, 0xff1b, "Esc"},  Key{117, 0xffff, "Del"},
    Key{115, 0xff50, "Home"},   Key{119, 0xff57, "End"},    Key{116, 0xff55, "PgUp"},
    Key{121, 0xff56, "PgDown"}, Key{123, 0xff51, "Left"},   Key{124, 0xff53, "Right"},
    Key{125, 0xff54, "Down"},   Key{126, 0xff52, "Up"},
    Key{122, firstFunctionKeysym + 0, "F1"},   Key{120, firstFunctionKeysym + 1, "F2"},
    Key{99, firstFunctionKeysym + 2, "F3"},    Key{118, firstFunctionKeysym + 3, "F4"},
    Key{96, firstFunctionKeysym + 4, "F5"},    Key{97, firstFunctionKeysym + 5, "F6"},
    Key{98, firstFunctionKeysym + 6, "F7"},    Key{100, firstFunctionKeysym + 7, "F8"},
    Key{101, firstFunctionKeysym + 8, "F9"},   Key{109, firstFunctionKeysym + 9, "F10"},
    Key{103, firstFunctionKeysym + 10, "F11"}, Key{111, firstFunctionKeysym + 11, "F12"},
    Key{105, firstFunctionKeysym + 12, "F13"}, Key{107, firstFunctionKeysym + 13, "F14"},
    Key{113, firstFunctionKeysym + 14, "F15"}, Key{106, firstFunctionKeysym + 15, "F16"},
    Key{64, firstFunctionKeysym + 16, "F17"},  Key{79, firstFunctionKeysym + 17, "F18"},
    Key{80, firstFunctionKeysym + 18, "F19"},
};

// Checked only when the modifiers are exactly Command or exactly Control; any extra modifier makes
// the combination allowed.
constexpr std::array reservedKeyCodes{12u, 13u, 4u, 46u, 8u, 9u, 7u, 0u, 6u, 1u, 45u, 31u, 35u, 3u, 17u, 43u, 50u, 48u, 49u};
constexpr std::uint32_t keyCodeZ = 6;

// Linear search over a table of about eighty rows; nullptr for a code not offered.
const Key* byKeyCode(std::uint32_t keyCode) {
    const auto found = std::find_if(keys.begin(), keys.end(), [keyCode](const Key& key) { return key.keyCode == keyCode; });
    return found == keys.end() ? nullptr : &*found;
}

/// The modifier bits with their X11 masks and texts, in the order the text shows them.
struct Modifier {
    std::uint32_t bit;
    std::uint16_t mask;
    const char* text;
};
// The text order Ctrl, Alt, Shift, Super comes from this order; x11Modifiers ignores the order.
constexpr std::array modifiers{
    Modifier{HotKey::controlModifier, controlMask, "Ctrl+"},
    Modifier{HotKey::optionModifier, altMask, "Alt+"},
    Modifier{HotKey::shiftModifier, shiftMask, "Shift+"},
    Modifier{HotKey::commandModifier, superMask, "Super+"},
};

} // namespace

std::optional<std::uint32_t> keysym(std::uint32_t keyCode) {
    const Key* key = byKeyCode(keyCode);
    if (key == nullptr) return std::nullopt;
    return key->keysym;
}

std::optional<std::uint32_t> keyCode(std::uint32_t keysym) {
    // Only letters are folded; a shifted symbol such as '!' has no row and gives none.
    if (keysym >= 'A' && keysym <= 'Z') keysym += 'a' - 'A';
    const auto found = std::find_if(keys.begin(), keys.end(), [keysym](const Key& key) { return key.keysym == keysym; });
    if (found == keys.end()) return std::nullopt;
    return found->keyCode;
}

// Example: control|shift gives controlMask|shiftMask, 4|1 = 5.
std::uint16_t x11Modifiers(std::uint32_t bits) {
    std::uint16_t mask = 0;
    for (const auto& modifier : modifiers) {
        if ((bits & modifier.bit) != 0) mask |= modifier.mask;
    }
    return mask;
}

std::string keyName(std::uint32_t keyCode) {
    const Key* key = byKeyCode(keyCode);
    if (key == nullptr) return {};
    if (key->name != nullptr) return key->name;
    // Unnamed keys carry a printable keysym below 128. Example: code 40 gives 'k', shown "K"; code
    // 43 gives ",".
    const char character = static_cast<char>(key->keysym);
    return std::string(1, character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character);
}

std::string modifierText(std::uint32_t bits) {
    std::string text;
    for (const auto& modifier : modifiers) {
        if ((bits & modifier.bit) != 0) text += modifier.text;
    }
    return text;
}

std::string displayText(std::uint32_t keyCode, std::uint32_t modifiers) {
    // Example: code 5 with control|option gives "Ctrl+Alt+G".
    return modifierText(modifiers) + keyName(keyCode);
}

bool isReserved(const HotKey& hotKey) {
    // Programs here take their common commands with Ctrl where a Mac takes them with Command, so
    // both are kept free: a global key must never steal Ctrl+Q or Ctrl+W from every window.
    if (hotKey.modifiers == HotKey::commandModifier || hotKey.modifiers == HotKey::controlModifier) {
        return std::find(reservedKeyCodes.begin(), reservedKeyCodes.end(), hotKey.keyCode) != reservedKeyCodes.end();
    }
    // Redo counts only with Shift plus exactly one of Command or Control; with Alt added, Z is
    // allowed.
    const bool redo = hotKey.modifiers == (HotKey::commandModifier | HotKey::shiftModifier) ||
                      hotKey.modifiers == (HotKey::controlModifier | HotKey::shiftModifier);
    return redo && hotKey.keyCode == keyCodeZ;
}

} // namespace grubin::HotKeyTable
