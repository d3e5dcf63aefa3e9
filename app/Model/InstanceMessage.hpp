#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace grubin {

/// What a second copy of the program hands to the running one before it exits: the "grubin:"
/// links it was started with, or, with none, a request to show the main window again.
///
/// On the wire it is one JSON object, {"open":[links]} or {"reopen":true}, sent whole before the
/// sender closes its end. The running copy trusts nothing in it: a message over `sizeLimit`, of
/// another form (a byte-order mark or a key given twice among them), or with a link that is not
/// text is refused whole; each link is still parsed on its own afterwards.
struct InstanceMessage {
    struct Open {
        std::vector<std::string> links;
        friend bool operator==(const Open&, const Open&) = default;
    };
    struct Reopen {
        friend bool operator==(const Reopen&, const Reopen&) = default;
    };

    std::variant<Open, Reopen> value;

    static constexpr std::size_t sizeLimit = 64 * 1024;

    /// The message for a copy started with `arguments` (program path first): its "grubin:"
    /// links in order, else a reopen.
    static InstanceMessage forArguments(const std::vector<std::string>& arguments);
    /// Whether an argument is a link of the program's own scheme, whatever the letters' case.
    static bool isOwnLink(std::string_view argument);

    /// The bytes to send; a message that would be over `sizeLimit` loses its last links.
    std::string encode() const;
    /// The message in `bytes`; none for anything but a well-formed message within the limit.
    static std::optional<InstanceMessage> decode(std::string_view bytes);

    friend bool operator==(const InstanceMessage&, const InstanceMessage&) = default;
};

/// Gathers one message from a connection as its bytes arrive, refusing it as soon as it grows
/// past the limit so that a sender cannot make the running copy hold more.
class InstanceMessageReader {
public:
    /// Takes the next bytes; false once the message is over the limit (it stays refused).
    bool append(std::string_view bytes);
    /// The message, once the sender has closed its end; none when it was refused or malformed.
    std::optional<InstanceMessage> finish() const;
    bool isRefused() const { return isRefused_; }

private:
    std::string bytes_;
    bool isRefused_ = false;
};

} // namespace grubin
