#include "Support/Localization/StringTable.hpp"

#include "Foundation/Json.hpp"

namespace grubin {
namespace {

std::optional<StringTable> parsedTable(AppLanguage language, std::span<const EmbeddedStringTable> tables) {
    for (const EmbeddedStringTable& table : tables) {
        if (table.language == rawValue(language)) return StringTable::parse(table.json);
    }
    return std::nullopt;
}

} // namespace

std::optional<StringTable> StringTable::parse(std::string_view json) {
    const std::optional<Json> document = parseJson(json);
    if (!document || !document->is_object()) return std::nullopt;
    StringTable table;
    for (const auto& [key, value] : document->items()) {
        if (auto text = readString(value)) table.texts_.emplace(key, std::move(*text));
    }
    return table;
}

StringTable StringTable::forLanguage(AppLanguage language, std::span<const EmbeddedStringTable> tables) {
    if (auto table = parsedTable(language, tables)) return std::move(*table);
    if (auto english = parsedTable(AppLanguage::english, tables)) return std::move(*english);
    return StringTable();
}

const std::string* StringTable::text(std::string_view key) const {
    const auto found = texts_.find(key);
    return found == texts_.end() ? nullptr : &found->second;
}

std::vector<std::string> StringTable::keys() const {
    std::vector<std::string> keys;
    keys.reserve(texts_.size());
    for (const auto& entry : texts_) keys.push_back(entry.first);
    return keys;
}

} // namespace grubin
