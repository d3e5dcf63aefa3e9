#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Models/HotKey.hpp"

namespace grubin {

/// The one place where the stored hot-key record meets the X11 keyboard. The record keeps the
/// virtual key code and modifier bits its stored form has always had; here they map to X11
/// keysyms and modifier masks (command to Super, option to Alt, control to Ctrl, shift to Shift)
/// and back, and to the text the desktop shows, such as "Ctrl+Alt+Shift+Super+G".
namespace HotKeyTable {

/// X11's core modifier masks.
inline constexpr std::uint16_t shiftMask = 1 << 0;
inline constexpr std::uint16_t lockMask = 1 << 1;
inline constexpr std::uint16_t controlMask = 1 << 2;
inline constexpr std::uint16_t altMask = 1 << 3;     ///< Mod1
inline constexpr std::uint16_t numLockMask = 1 << 4; ///< Mod2, where NumLock sits unless the keyboard says otherwise
inline constexpr std::uint16_t superMask = 1 << 6;   ///< Mod4

/// The keysym of the key a stored code names (its unshifted symbol); none for a key the
/// desktop program does not offer.
std::optional<std::uint32_t> keysym(std::uint32_t keyCode);

/// The stored code of the key that produces `keysym`; an upper-case letter counts as its key.
std::optional<std::uint32_t> keyCode(std::uint32_t keysym);

/// The X11 modifier mask of stored modifier bits; bits beyond the four are ignored.
std::uint16_t x11Modifiers(std::uint32_t modifiers);

/// The key's name as the desktop shows it ("Space", "Return", "F5", "K", ","); empty for a
/// code that is not in the table.
std::string keyName(std::uint32_t keyCode);

/// The modifiers as text, in the order Ctrl, Alt, Shift, Super, each followed by "+".
std::string modifierText(std::uint32_t modifiers);

/// The combination's text: the modifiers' text followed by the key's name.
std::string displayText(std::uint32_t keyCode, std::uint32_t modifiers);

/// Combinations the program refuses because the desktop's own commands use them: Super with
/// Q, W, H, M, C, V, X, A, Z, S, N, O, P, F, T, comma, grave accent, Tab or Space alone, and
/// Super with Shift and Z.
bool isReserved(const HotKey& hotKey);

} // namespace HotKeyTable

} // namespace grubin
