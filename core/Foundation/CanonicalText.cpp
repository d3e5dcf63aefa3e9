/*
 * Orders UTF-8 texts by code point after NFC composition through ICU. Pairs that are pure ASCII
 * skip ICU and compare as bytes.
 */
#include "Foundation/CanonicalText.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>

namespace grubin {
namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

icu::UnicodeString composed(std::string_view text) {
    const auto decoded = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // If the NFC instance is unavailable, the decoded text is compared without composition.
    if (U_FAILURE(status) || nfc == nullptr) return decoded;
    icu::UnicodeString result = nfc->normalize(decoded, status);
    return U_SUCCESS(status) ? result : decoded;
}

} // namespace

std::weak_ordering compareCanonically(std::string_view lhs, std::string_view rhs) {
    // ASCII is its own canonical form, and its byte order is its scalar order.
    if (isAscii(lhs) && isAscii(rhs)) return lhs <=> rhs;
    // ICU takes int32 lengths, so longer texts fall back to byte order.
    if (lhs.size() > static_cast<std::size_t>(INT32_MAX) || rhs.size() > static_cast<std::size_t>(INT32_MAX)) {
        return lhs <=> rhs;
    }
    // Code point order, not UTF-16 unit order, so characters above U+FFFF sort after those below.
    const int order = composed(lhs).compareCodePointOrder(composed(rhs));
    return order < 0 ? std::weak_ordering::less : order > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

} // namespace grubin
