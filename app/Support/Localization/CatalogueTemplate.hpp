#pragma once

#include <span>
#include <string>

#include "Support/Localization/StringTable.hpp"
#include "Support/Localization/TextKeys.hpp"

namespace grubin {

/// The template po/grubin.pot: one message for each key, in the order given, whose context is the
/// key and whose source text is English's (`english`, read from en.po). A text that counts has
/// English's "one" form as its source text and "other" as its plural; a text with values is marked
/// c-format. A key English has no text for yet has itself as its source text.
std::string catalogueTemplate(std::span<const L10n::TextKey> keys, const StringTable& english);

/// English's own catalogue po/en.po: the messages of the template, each translated by its source
/// text; a key English has no text for stays untranslated.
std::string englishCatalogue(std::span<const L10n::TextKey> keys, const StringTable& english);

} // namespace grubin
