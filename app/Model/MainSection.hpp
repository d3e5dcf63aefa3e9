#pragma once

#include <array>
#include <string>
#include <string_view>
#include <optional>

#include "Foundation/RawValue.hpp"

namespace grubin {

/// The pages of the main window, in the order of its sidebar.
enum class MainSection { overview, guests, rules, habits, pestControl, general, about };

template <>
struct EnumCases<MainSection> {
    static constexpr std::array all{MainSection::overview, MainSection::guests,      MainSection::rules,
                                    MainSection::habits,   MainSection::pestControl, MainSection::general,
                                    MainSection::about};
};

constexpr std::string_view rawValue(MainSection section) {
    switch (section) {
    case MainSection::overview: return "overview";
    case MainSection::guests: return "guests";
    case MainSection::rules: return "rules";
    case MainSection::habits: return "habits";
    case MainSection::pestControl: return "pestControl";
    case MainSection::general: return "general";
    case MainSection::about: return "about";
    }
    return "overview";
}

/// The page's name in the interface language.
std::string title(MainSection section);

/// The page a link's page word names: its letters compared without case with the raw values
/// ("Pest-Control" is `pestControl`), "checkin" for the rules; the overview for no word and for
/// a word that names no page.
MainSection mainSection(const std::optional<std::string>& pageWord);

} // namespace grubin
