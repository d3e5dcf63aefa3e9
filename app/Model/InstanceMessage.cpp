/*
 * Builds, encodes and decodes the message a second copy sends, and collects incoming bytes under
 * the size limit. forArguments picks the links and encode writes the JSON. On the receiving side,
 * InstanceMessageReader gathers bytes and passes them to decode once the sender has closed.
 */
#include "Model/InstanceMessage.hpp"

#include "Foundation/Json.hpp"
#include "Models/AutomationCommand.hpp"

namespace grubin {

namespace {

constexpr std::string_view openKey = "open";
constexpr std::string_view reopenKey = "reopen";

// ASCII-only case folding with no locale, so only plain letters of the argument are folded; the
// scheme is compared as it stands.
char lowercase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string encodeOpen(const std::vector<std::string>& links) {
    Json list = Json::array();
    for (const auto& link : links) list.push_back(link);
    return dumpJson(Json{{std::string(openKey), list}});
}

} // namespace

bool InstanceMessage::isOwnLink(std::string_view argument) {
    const std::string_view scheme = AutomationCommand::scheme;
    // The argument must be longer than the scheme and have ':' right after it; with scheme
    // "grubin", "GRUBIN:x" passes while "grubin" alone or "grubinx:" does not.
    if (argument.size() <= scheme.size() || argument[scheme.size()] != ':') return false;
    for (std::size_t index = 0; index < scheme.size(); ++index) {
        if (lowercase(argument[index]) != scheme[index]) return false;
    }
    return true;
}

InstanceMessage InstanceMessage::forArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> links;
    // Index 0 is the program path and is skipped; arguments that are not own links are dropped.
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        if (isOwnLink(arguments[index])) links.push_back(arguments[index]);
    }
    if (links.empty()) return {Reopen{}};
    return {Open{std::move(links)}};
}

std::string InstanceMessage::encode() const {
    if (std::holds_alternative<Reopen>(value)) return dumpJson(Json{{std::string(reopenKey), true}});
    std::vector<std::string> links = std::get<Open>(value).links;
    std::string bytes = encodeOpen(links);
    // Drops links from the end one at a time, re-encoding after each, until the bytes fit or no
    // links are left.
    while (bytes.size() > sizeLimit && !links.empty()) {
        links.pop_back();
        bytes = encodeOpen(links);
    }
    return bytes;
}

std::optional<InstanceMessage> InstanceMessage::decode(std::string_view bytes) {
    if (bytes.size() > sizeLimit) return std::nullopt;
    const auto parsed = parseStrictJson(bytes);
    // Exactly one key is allowed, so an object holding both "reopen" and "open" is refused.
    if (!parsed || !parsed->is_object() || parsed->size() != 1) return std::nullopt;
    if (const Json* reopen = member(*parsed, reopenKey)) {
        // Anything but a boolean true, including false, refuses the message.
        if (readBool(*reopen) != true) return std::nullopt;
        return InstanceMessage{Reopen{}};
    }
    const Json* open = member(*parsed, openKey);
    if (!open || !open->is_array()) return std::nullopt;
    Open message;
    for (const Json& entry : *open) {
        auto link = readString(entry);
        // One non-string entry refuses the whole message rather than skipping that link.
        if (!link) return std::nullopt;
        message.links.push_back(std::move(*link));
    }
    return InstanceMessage{std::move(message)};
}

bool InstanceMessageReader::append(std::string_view bytes) {
    if (isRefused_) return false;
    // Written as a subtraction so it cannot overflow; bytes_ never grows past sizeLimit, so the
    // difference is never negative. With 65,000 bytes held, 536 more fit and a 600-byte chunk is
    // refused.
    if (bytes.size() > InstanceMessage::sizeLimit - bytes_.size()) {
        isRefused_ = true;
        // The refused bytes are no longer needed, since finish returns none from now on.
        bytes_.clear();
        return false;
    }
    bytes_.append(bytes);
    return true;
}

std::optional<InstanceMessage> InstanceMessageReader::finish() const {
    if (isRefused_) return std::nullopt;
    return InstanceMessage::decode(bytes_);
}

} // namespace grubin
