#pragma once

#include <compare>
#include <string_view>

namespace grubin {

/// Orders two UTF-8 texts by their Unicode scalar values after canonical composition (NFC),
/// case-sensitively. Bytes that are not UTF-8 compare as U+FFFD.
std::weak_ordering compareCanonically(std::string_view lhs, std::string_view rhs);

} // namespace grubin
