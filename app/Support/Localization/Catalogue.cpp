/*
 * Parses gettext-style catalogue text into a Catalogue of messages with context, id, plural id,
 * translations and "#," flags, and reads fields from its header. parseCatalogue feeds each line to
 * CatalogueReader, whose part_ records the last field written and whose continuing_ points at the
 * string a following quoted line extends. A message is stored once it has a translation and the
 * next msgctxt, msgid or comment begins, or at finish. Any line out of order or badly quoted makes
 * the whole parse return nullopt. quotedForCatalogue quotes and escapes one string for writing.
 */
#include "Support/Localization/Catalogue.hpp"

#include <algorithm>

namespace grubin {
namespace {

/// The part of a message that its last line wrote.
enum class Part { none, context, id, idPlural, translation };

// Strips \r as well, so lines ending in CRLF read the same as plain ones.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Any other character after a backslash is unknown, and the whole string is rejected.
std::optional<char> escaped(char code) {
    switch (code) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'v': return '\v';
    case '"': return '"';
    case '\\': return '\\';
    default: return std::nullopt;
    }
}

/// The text of one quoted string that makes up the whole of `written`.
std::optional<std::string> unquoted(std::string_view written) {
    // A bare quote inside means two strings on one line and is rejected. So is a final backslash:
    // "a\" has nothing left to escape.
    written = trimmed(written);
    if (written.size() < 2 || written.front() != '"' || written.back() != '"') return std::nullopt;
    written = written.substr(1, written.size() - 2);
    std::string text;
    text.reserve(written.size());
    for (std::size_t index = 0; index < written.size(); ++index) {
        const char character = written[index];
        if (character == '"') return std::nullopt;
        if (character != '\\') {
            text += character;
            continue;
        }
        if (++index == written.size()) return std::nullopt;
        const auto code = escaped(written[index]);
        if (!code) return std::nullopt;
        text += *code;
    }
    return text;
}

// "#, fuzzy, c-format" gives fuzzy and c-format; empty items between commas are skipped.
std::vector<std::string> flagsOf(std::string_view comment) {
    std::vector<std::string> flags;
    while (!comment.empty()) {
        const auto comma = comment.find(',');
        const std::string_view flag = trimmed(comment.substr(0, comma));
        if (!flag.empty()) flags.emplace_back(flag);
        if (comma == std::string_view::npos) break;
        comment.remove_prefix(comma + 1);
    }
    return flags;
}

/// The index N of a "msgstr[N]" keyword.
std::optional<std::size_t> translationIndex(std::string_view keyword) {
    // Only one or two digits are taken, so msgstr[] and msgstr[100] are rejected.
    constexpr std::string_view prefix = "msgstr[";
    if (!keyword.starts_with(prefix) || !keyword.ends_with(']')) return std::nullopt;
    const std::string_view digits = keyword.substr(prefix.size(), keyword.size() - prefix.size() - 1);
    const auto isDigit = [](char character) { return character >= '0' && character <= '9'; };
    if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), isDigit)) return std::nullopt;
    std::size_t index = 0;
    for (const char digit : digits) index = index * 10 + static_cast<std::size_t>(digit - '0');
    return index;
}

/// Reads a catalogue line by line; each message ends where the next begins.
class CatalogueReader {
public:
    // The keyword ends at the first space or tab, and everything after it must be exactly one
    // quoted string.
    bool read(std::string_view line) {
        line = trimmed(line);
        if (line.empty()) return true;
        if (line.starts_with("#")) return comment(line);
        if (line.starts_with("\"")) return continued(line);
        const auto space = line.find_first_of(" \t");
        if (space == std::string_view::npos) return false;
        const std::string_view keyword = line.substr(0, space);
        auto text = unquoted(line.substr(space));
        if (!text) return false;
        return field(keyword, std::move(*text));
    }

    // A message still open without a translation makes the whole catalogue fail.
    std::optional<Catalogue> finish() {
        if (part_ != Part::none && !endMessage()) return std::nullopt;
        return std::move(catalogue_);
    }

private:
    bool comment(std::string_view line) {
        // A comment after a translation closes that message. A comment inside an unfinished
        // message, such as between msgid and msgstr, is an error.
        if (part_ == Part::translation && !endMessage()) return false;
        if (part_ != Part::none) return false;
        // Obsolete messages are comments to the reader.
        if (line.starts_with("#,")) {
            // message_ was just reset, so these flags belong to the message that follows the
            // comment.
            for (std::string& flag : flagsOf(line.substr(2))) message_.flags.push_back(std::move(flag));
        }
        return true;
    }

    bool continued(std::string_view line) {
        auto text = unquoted(line);
        // continuing_ is null at the start and right after a message closes, so a quoted line is
        // only accepted after a field.
        if (!text || !continuing_) return false;
        *continuing_ += *text;
        return true;
    }

    bool field(std::string_view keyword, std::string text) {
        // A new msgctxt or msgid closes the previous message first, which must already have a
        // translation.
        if ((keyword == "msgctxt" || keyword == "msgid") && part_ == Part::translation && !endMessage()) return false;
        if (keyword == "msgctxt") {
            if (part_ != Part::none) return false;
            message_.context = std::move(text);
            return wrote(Part::context, message_.context);
        }
        if (keyword == "msgid") {
            if (part_ != Part::none && part_ != Part::context) return false;
            message_.id = std::move(text);
            return wrote(Part::id, message_.id);
        }
        if (keyword == "msgid_plural") {
            if (part_ != Part::id) return false;
            message_.idPlural = std::move(text);
            return wrote(Part::idPlural, *message_.idPlural);
        }
        if (keyword == "msgstr") {
            if (part_ != Part::id) return false;
            message_.translations.push_back(std::move(text));
            return wrote(Part::translation, message_.translations.back());
        }
        const auto index = translationIndex(keyword);
        // Indices must run 0, 1, 2 in order and need a msgid_plural: msgstr[1] before msgstr[0] is
        // rejected.
        if (!index || !message_.idPlural || *index != message_.translations.size()) return false;
        if (part_ != Part::idPlural && part_ != Part::translation) return false;
        message_.translations.push_back(std::move(text));
        return wrote(Part::translation, message_.translations.back());
    }

    // continuing_ points into message_; it is reset each time a field is written, so a
    // reallocation of translations never leaves it pointing at an old element.
    bool wrote(Part part, std::string& text) {
        part_ = part;
        continuing_ = &text;
        return true;
    }

    bool endMessage() {
        // Only a message with a translation can be stored; otherwise the caller's line fails.
        if (part_ != Part::translation) return false;
        catalogue_.messages.push_back(std::move(message_));
        message_ = {};
        part_ = Part::none;
        continuing_ = nullptr;
        return true;
    }

    Catalogue catalogue_;
    CatalogueMessage message_;
    Part part_ = Part::none;
    std::string* continuing_ = nullptr;
};

} // namespace

bool CatalogueMessage::hasFlag(std::string_view flag) const {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// The header is the first message with empty context and id; its first translation holds "Name:
// value" lines, matched case-sensitively.
std::optional<std::string> Catalogue::headerField(std::string_view name) const {
    const auto header = std::find_if(messages.begin(), messages.end(), [](const CatalogueMessage& message) {
        return message.context.empty() && message.id.empty();
    });
    if (header == messages.end() || header->translations.empty()) return std::nullopt;
    std::string_view fields = header->translations.front();
    while (!fields.empty()) {
        const auto end = fields.find('\n');
        const std::string_view line = fields.substr(0, end);
        // The size test keeps the ':' index in range. For "Plural-Forms", the line "Plural-Forms:
        // nplurals=2;" gives "nplurals=2;".
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':')
            return std::string(trimmed(line.substr(name.size() + 1)));
        if (end == std::string_view::npos) break;
        fields.remove_prefix(end + 1);
    }
    return std::nullopt;
}

// A last line without a newline is read too; an empty text gives an empty catalogue.
std::optional<Catalogue> parseCatalogue(std::string_view text) {
    CatalogueReader reader;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (!reader.read(text.substr(0, end))) return std::nullopt;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return reader.finish();
}

// Escapes only newline, tab, quote and backslash; other characters are copied unchanged.
std::string quotedForCatalogue(std::string_view text) {
    std::string quoted = "\"";
    for (const char character : text) {
        switch (character) {
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        default: quoted += character;
        }
    }
    return quoted + '"';
}

} // namespace grubin
