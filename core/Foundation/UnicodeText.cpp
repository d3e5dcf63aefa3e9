#include "Foundation/UnicodeText.hpp"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace grubin {
namespace {

// ICU indexes text with 32-bit integers; longer texts are handed over in pieces of this size.
constexpr std::size_t caseMappingChunkBytes = std::size_t{1} << 30;
constexpr std::size_t longestScalarBytes = 4;

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

/// The first scalar of the text, negative when its first bytes are ill-formed; `length` receives
/// how many bytes it took.
UChar32 firstScalar(std::string_view text, std::int32_t& length) {
    const auto available = static_cast<std::int32_t>(std::min(text.size(), longestScalarBytes));
    length = 0;
    UChar32 scalar = 0;
    U8_NEXT(text.data(), length, available, scalar);
    return scalar;
}

} // namespace

struct GraphemeClusters::Walker {
    std::string_view text;
    std::size_t windowBytes;
    std::unique_ptr<icu::BreakIterator> iterator;
    UText utext = UTEXT_INITIALIZER;
    std::size_t windowStart = 0;
    std::size_t windowEnd = 0;
    std::size_t position = 0;

    ~Walker() { utext_close(&utext); }

    bool openWindow(std::size_t start) {
        UErrorCode status = U_ZERO_ERROR;
        const std::size_t length = std::min(windowBytes, text.size() - start);
        utext_openUTF8(&utext, text.data() + start, static_cast<std::int64_t>(length), &status);
        if (U_FAILURE(status)) return false;
        iterator->setText(&utext, status);
        if (U_FAILURE(status)) return false;
        iterator->first();
        windowStart = start;
        windowEnd = start + length;
        return true;
    }

    /// The end of the cluster at `position` inside the current window.
    std::size_t nextBoundary() {
        const std::int32_t boundary = iterator->next();
        if (boundary == icu::BreakIterator::DONE) return windowEnd;
        return windowStart + static_cast<std::size_t>(boundary);
    }
};

GraphemeClusters::GraphemeClusters(std::string_view utf8, std::size_t windowBytes)
    : walker_(std::make_unique<Walker>()) {
    walker_->text = utf8;
    // Windows stay within ICU's 32-bit index and long enough for any real cluster.
    walker_->windowBytes = std::max(longestScalarBytes, std::min<std::size_t>(windowBytes, INT32_MAX));
    if (utf8.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    walker_->iterator.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !walker_->iterator || !walker_->openWindow(0)) walker_->iterator.reset();
}

GraphemeClusters::~GraphemeClusters() = default;

std::optional<std::string_view> GraphemeClusters::next() {
    Walker& walker = *walker_;
    const std::size_t start = walker.position;
    if (start >= walker.text.size()) return std::nullopt;

    std::size_t end = walker.text.size();
    if (walker.iterator) {
        end = walker.nextBoundary();
        // A boundary needs the whole scalar after it, so one in the last bytes of a window that
        // cuts the text may be false: walk that cluster again from a window that starts with it.
        // A cluster that fills a whole window is cut there.
        const bool nearCut = walker.windowEnd < walker.text.size() && walker.windowEnd - end < longestScalarBytes;
        if (nearCut && start > walker.windowStart) {
            end = walker.openWindow(start) ? walker.nextBoundary() : walker.text.size();
        }
        if (end <= start || end > walker.text.size()) end = walker.text.size();
    }
    walker.position = end;
    return walker.text.substr(start, end - start);
}

std::string_view leadingGraphemeClusters(std::string_view utf8, std::size_t count) {
    GraphemeClusters clusters(utf8);
    std::size_t end = 0;
    for (std::size_t taken = 0; taken < count; ++taken) {
        const auto cluster = clusters.next();
        if (!cluster) break;
        end = static_cast<std::size_t>(cluster->data() + cluster->size() - utf8.data());
    }
    return utf8.substr(0, end);
}

bool startsWithLetter(std::string_view cluster) {
    if (cluster.empty()) return false;
    std::int32_t length = 0;
    const UChar32 scalar = firstScalar(cluster, length);
    return scalar >= 0 && u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC);
}

std::optional<int> decimalDigitValue(std::string_view cluster) {
    if (cluster.empty()) return std::nullopt;
    std::int32_t length = 0;
    const UChar32 scalar = firstScalar(cluster, length);
    if (scalar < 0 || static_cast<std::size_t>(length) != cluster.size()) return std::nullopt;
    if (u_charType(scalar) != U_DECIMAL_DIGIT_NUMBER) return std::nullopt;
    const std::int32_t value = u_charDigitValue(scalar);
    if (value < 0 || value > 9) return std::nullopt;
    return static_cast<int>(value);
}

std::string lowercased(std::string_view utf8) {
    std::string result;
    result.reserve(utf8.size());
    icu::StringByteSink<std::string> sink(&result);
    while (!utf8.empty()) {
        // Cut before a lead byte so no scalar is split. Only the final-sigma rule looks across
        // the cut, and only texts over a gigabyte have one.
        std::size_t chunk = std::min(utf8.size(), caseMappingChunkBytes);
        for (std::size_t backOff = 0; chunk < utf8.size() && backOff < longestScalarBytes - 1; ++backOff) {
            if (!isContinuationByte(utf8[chunk])) break;
            --chunk;
        }
        const icu::StringPiece piece(utf8.data(), static_cast<std::int32_t>(chunk));
        UErrorCode status = U_ZERO_ERROR;
        const std::size_t before = result.size();
        icu::CaseMap::utf8ToLower("", 0, piece, sink, nullptr, status);
        if (U_FAILURE(status)) result.replace(before, std::string::npos, utf8.substr(0, chunk));
        utf8.remove_prefix(chunk);
    }
    return result;
}

bool isValidUtf8(std::string_view bytes) {
    const auto length = static_cast<std::int64_t>(bytes.size());
    std::int64_t index = 0;
    while (index < length) {
        UChar32 scalar = 0;
        U8_NEXT(bytes.data(), index, length, scalar);
        if (scalar < 0) return false;
    }
    return true;
}

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

icu::UnicodeString composed(std::string_view text) {
    const auto decoded = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || nfc == nullptr) return decoded;
    icu::UnicodeString result = nfc->normalize(decoded, status);
    return U_SUCCESS(status) ? result : decoded;
}

} // namespace

std::weak_ordering compareCanonically(std::string_view lhs, std::string_view rhs) {
    // ASCII is its own canonical form, and its byte order is its scalar order.
    if (isAscii(lhs) && isAscii(rhs)) return lhs <=> rhs;
    constexpr std::size_t longestForIcu = INT32_MAX;
    if (lhs.size() > longestForIcu || rhs.size() > longestForIcu) return lhs <=> rhs;
    const int order = composed(lhs).compareCodePointOrder(composed(rhs));
    if (order < 0) return std::weak_ordering::less;
    return order > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

} // namespace grubin
