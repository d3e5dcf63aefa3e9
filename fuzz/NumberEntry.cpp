// Any typed text gives a number within the range or none. The first byte picks the range; the
// rest is the text.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/NumberEntry.hpp"
#include "Foundation/UnicodeText.hpp"

namespace {

using grubin::ClosedRange;
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();

void require(bool condition) {
    if (!condition) std::abort();
}

// Gathers the walker's clusters in order until it returns none.
std::vector<std::string_view> clustersOf(std::string_view text, std::size_t windowBytes) {
    std::vector<std::string_view> clusters;
    grubin::GraphemeClusters walk(text, windowBytes);
    while (const auto cluster = walk.next()) clusters.push_back(*cluster);
    return clusters;
}

/// The text's clusters are non-empty and join back into it; walking in small windows finds the
/// same clusters as long as none is longer than a window less one scalar.
void checkClusters(std::string_view text) {
    constexpr std::size_t smallWindow = 32;
    const auto whole = clustersOf(text, grubin::GraphemeClusters::defaultWindowBytes);
    const auto windowed = clustersOf(text, smallWindow);
    std::size_t longest = 0;
    for (const auto& clusters : {whole, windowed}) {
        std::string joined;
        for (std::string_view cluster : clusters) {
            require(!cluster.empty());
            joined.append(cluster);
            longest = std::max(longest, cluster.size());
        }
        require(joined == text);
    }
    // Compared only when the longest cluster plus four bytes, the most one UTF-8 scalar takes,
    // fits the small window; for example a 29-byte cluster gives 33 > 32, so the two walks may
    // split it differently and are not compared.
    if (longest + 4 <= smallWindow) require(windowed == whole);
}

/// In ASCII text every digit is a character of its own.
std::optional<std::int64_t> asciiValue(std::string_view text, ClosedRange<std::int64_t> range) {
    std::optional<std::int64_t> result;
    for (char c : text) {
        // Non-digits are skipped, so "1a2" reads as 12, and text without a digit gives no value.
        if (c < '0' || c > '9') continue;
        std::int64_t next = result.value_or(0);
        // Once either step overflows the value sits at int64 max, and each later digit overflows
        // again and keeps it there; "99999999999999999999" with range 1...100 ends at max and is
        // clamped to 100.
        if (__builtin_mul_overflow(next, 10, &next) || __builtin_add_overflow(next, c - '0', &next)) next = int64Max;
        result = next;
    }
    if (result) result = std::min(std::max(*result, range.lowerBound), range.upperBound);
    return result;
}

ClosedRange<std::int64_t> pickRange(std::string_view& input) {
    constexpr std::array<ClosedRange<std::int64_t>, 4> fixed{{{1, 100}, {0, 500}, {-50, 50}, {int64Min, int64Max}}};
    const auto selector = static_cast<unsigned char>(input.front());
    input.remove_prefix(1);
    // Remainders 0 to 3 of selector % 5 pick a fixed range; remainder 4 reads both bounds from the
    // next 16 bytes, unless fewer remain, when selector % 4 picks a fixed one instead: selector 9
    // gives 9 % 5 = 4, and with too few bytes 9 % 4 = 1, the range 0...500.
    if (selector % 5 < fixed.size() || input.size() < 2 * sizeof(std::int64_t)) return fixed[selector % fixed.size()];
    ClosedRange<std::int64_t> range{};
    std::memcpy(&range.lowerBound, input.data(), sizeof range.lowerBound);
    std::memcpy(&range.upperBound, input.data() + sizeof range.lowerBound, sizeof range.upperBound);
    input.remove_prefix(2 * sizeof(std::int64_t));
    // Swapping keeps lowerBound <= upperBound, so the range always holds at least one value.
    if (range.lowerBound > range.upperBound) std::swap(range.lowerBound, range.upperBound);
    return range;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // pickRange reads the first byte as its selector, so empty input is turned away first.
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto range = pickRange(text);

    const auto value = grubin::NumberEntry::value(text, range);
    if (value) require(range.contains(*value));
    bool isAscii = true;
    for (char c : text) isAscii = isAscii && static_cast<unsigned char>(c) < 0x80;
    // For ASCII text the result must match the reference above: digits in order, saturated at
    // int64 max, then clamped.
    if (isAscii) require(value == asciiValue(text, range));

    checkClusters(text);
    // Lowercasing valid UTF-8 must give valid UTF-8.
    if (grubin::isValidUtf8(text)) require(grubin::isValidUtf8(grubin::lowercased(text)));
    return 0;
}
