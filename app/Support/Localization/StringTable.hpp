#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Models/AppLanguage.hpp"

namespace grubin {

/// One language's string table as it is compiled into the program: the language's raw value
/// ("pt-BR") and the JSON text of its Localizable.json.
struct EmbeddedStringTable {
    std::string_view language;
    std::string_view json;
};

/// The tables of every language folder under Support/Localization, made at build time.
std::span<const EmbeddedStringTable> embeddedStringTables();

/// The texts of one language, by key. A table file is one JSON object of key → text; members
/// whose value is not a string are ignored.
class StringTable {
public:
    StringTable() = default;

    /// nullopt when the text is not one JSON object.
    static std::optional<StringTable> parse(std::string_view json);

    /// The table of `language` among `tables`; the English one when that language has none or
    /// its table does not read, and an empty table when English is missing too.
    static StringTable forLanguage(AppLanguage language,
                                   std::span<const EmbeddedStringTable> tables = embeddedStringTables());

    /// The text of `key`, or nullptr when the table lacks it.
    const std::string* text(std::string_view key) const;

    std::vector<std::string> keys() const;
    std::size_t size() const { return texts_.size(); }

private:
    std::map<std::string, std::string, std::less<>> texts_;
};

} // namespace grubin
