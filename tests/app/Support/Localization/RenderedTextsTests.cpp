/*
 * Builds one transcript of every shown text for all spoken languages and compares it line by line
 * with the recorded file. Rendering gathers the lines for one language. renderKeys feeds tr sample
 * values for each key, and renderAccessors expands L10nTable.inc through local macros to call each
 * formatted and counted accessor. renderNumerals adds the stink meter's numerals.
 * renderCountsForRegion then runs the counted accessors once more under Portugal's region.
 * renderedTexts joins the languages in order, and the test writes the result out before comparing.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <type_traits>
#include <sstream>
#include <string>
#include <vector>

#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/Localization/TextKeys.hpp"
#include "UI/Components/StinkMeter.hpp"

namespace grubin {
namespace {

// Every text as the program renders it, in every language, held against RenderedTexts.txt: a
// change to how the texts are stored or read must not change one character of what is shown.
// The rendering is also written to test-output/localization/; copy it over the file only when a
// text is meant to change.

constexpr std::array<std::int64_t, 11> counts{0, 1, 2, 3, 5, 11, 21, 22, 25, 101, 1'000'000};
const std::array<std::string, 2> textSamples{"12,5 MB", "«x»"};
// 1234 shows each locale's thousands grouping. The size of this array also sets how many argument
// sets renderKeys tries for each key.
constexpr std::array<std::int64_t, 3> integerSamples{0, 1, 1234};
/// The days of a sentence that also counts its items.
constexpr std::array<std::int64_t, 4> dayCounts{1, 2, 5, 21};

// Text values are quoted in the transcript, so "0" given as text stays distinct from 0 given as an
// integer.
std::string argumentText(const std::string& text) { return '"' + text + '"'; }
std::string argumentText(std::int64_t integer) { return std::to_string(integer); }

/// The lines of one language: what is called and what it gives, a tab apart.
class Rendering {
public:
    explicit Rendering(std::string language) : language_(std::move(language)) {}

    // type_identity_t keeps call and the arguments out of deduction. The explicit Arguments alone
    // fix the std::function type, and a plain accessor function converts to it. The fold writes
    // each argument after a separator that is empty for the first argument and ", " after it.
    template <typename... Arguments>
    void add(const std::string& name, const std::type_identity_t<std::function<std::string(Arguments...)>>& call,
             std::type_identity_t<Arguments>... arguments) {
        std::string written = name + "(";
        std::string separator;
        ((written += separator + argumentText(arguments), separator = ", "), ...);
        line(written + ")", call(arguments...));
    }

    void line(const std::string& call, const std::string& text) {
        lines_ << language_ << '\t' << call << '\t' << escaped(text) << '\n';
    }

    std::string text() const { return lines_.str(); }

private:
    // Newlines and backslashes are escaped so each text stays on one transcript line. A literal
    // backslash followed by n in a text becomes "\\n", which stays distinct from a newline's "\n".
    static std::string escaped(const std::string& text) {
        std::string out;
        for (const char character : text) {
            if (character == '\n') {
                out += "\\n";
            } else if (character == '\\') {
                out += "\\\\";
            } else {
                out += character;
            }
        }
        return out;
    }

    std::string language_;
    std::ostringstream lines_;
};

// Offsetting by set plus index rotates the samples across positions. For two integer values, set 0
// gives 0 and 1, set 1 gives 1 and 1234, and set 2 gives 1234 and 0. Text values cycle through
// their two samples the same way.
std::vector<TextArgument> samplesFor(const std::vector<TextArgumentKind>& kinds, std::size_t set) {
    std::vector<TextArgument> arguments;
    for (std::size_t index = 0; index < kinds.size(); ++index) {
        const std::size_t pick = set + index;
        if (kinds[index] == TextArgumentKind::text) {
            arguments.emplace_back(textSamples[pick % textSamples.size()]);
        } else {
            arguments.emplace_back(integerSamples[pick % integerSamples.size()]);
        }
    }
    return arguments;
}

std::string describe(const std::vector<TextArgument>& arguments) {
    std::string written;
    for (const TextArgument& argument : arguments) {
        if (!written.empty()) written += ", ";
        std::visit([&](const auto& value) { written += argumentText(value); }, argument);
    }
    return written;
}

/// What tr gives each key: a text without values as it is, a text with values filled.
void renderKeys(Rendering& rendering) {
    for (const L10n::TextKey& key : L10n::allTextKeys()) {
        if (key.arguments.empty()) {
            rendering.line("tr(" + key.key + ")", L10n::tr(key.key));
            continue;
        }
        for (std::size_t set = 0; set < integerSamples.size(); ++set) {
            const std::vector<TextArgument> arguments = samplesFor(key.arguments, set);
            std::string text;
            // tr takes its values as a braced list, so the one-value and two-value cases are
            // written out.
            if (arguments.size() == 1) {
                text = L10n::tr(key.key, {arguments[0]});
            } else {
                text = L10n::tr(key.key, {arguments[0], arguments[1]});
            }
            rendering.line("tr(" + key.key + ", " + describe(arguments) + ")", text);
        }
    }
}

// The sample values of a value kind, and one of them for a value that is not the counted one.
#define GRUBIN_GOLDEN_SAMPLES_text textSamples
#define GRUBIN_GOLDEN_SAMPLES_integer integerSamples
// Token pasting with the counted position, 1 or 2, decides which side receives every count and
// which side receives the other kind's samples.
#define GRUBIN_GOLDEN_COUNTED_1(kind1, kind2) counts, GRUBIN_GOLDEN_SAMPLES_##kind2
#define GRUBIN_GOLDEN_COUNTED_2(kind1, kind2) GRUBIN_GOLDEN_SAMPLES_##kind1, counts

// Renders the cross product of both sample lists, one line per pair. For example, 11 counts by 4
// day counts gives 44 lines.
template <typename First, typename Second, typename FirstSamples, typename SecondSamples>
void renderPairs(Rendering& rendering, const std::string& name,
                 const std::type_identity_t<std::function<std::string(First, Second)>>& call,
                 const FirstSamples& firstSamples, const SecondSamples& secondSamples) {
    for (const auto& first : firstSamples) {
        for (const auto& second : secondSamples) rendering.add<First, Second>(name, call, first, second);
    }
}

/// Every accessor with values, called with sample values; a counted value takes every count.
void renderAccessors(Rendering& rendering) {
    using Text = const std::string&;
// Each macro is what L10nTable.inc expands for one kind of accessor. The include below then
// becomes one loop or renderPairs call per table entry.
#define GRUBIN_L10N_FORMAT1(space, name, key, kind1, parameter1)                                   \
    for (const auto& value : GRUBIN_GOLDEN_SAMPLES_##kind1)                                        \
        rendering.add<GRUBIN_L10N_TYPE_##kind1>(#space "::" #name, L10n::space::name, value);
#define GRUBIN_L10N_FORMAT2(space, name, key, kind1, parameter1, kind2, parameter2)                       \
    renderPairs<GRUBIN_L10N_TYPE_##kind1, GRUBIN_L10N_TYPE_##kind2>(rendering, #space "::" #name,         \
                                                                    L10n::space::name,                   \
                                                                    GRUBIN_GOLDEN_SAMPLES_##kind1,       \
                                                                    GRUBIN_GOLDEN_SAMPLES_##kind2);
#define GRUBIN_L10N_COUNTED1(space, name, key, parameter1) \
    for (const std::int64_t count : counts) rendering.add<std::int64_t>(#space "::" #name, L10n::space::name, count);
#define GRUBIN_L10N_COUNTED2(space, name, key, counted, kind1, parameter1, kind2, parameter2)                \
    renderPairs<GRUBIN_L10N_TYPE_##kind1, GRUBIN_L10N_TYPE_##kind2>(rendering, #space "::" #name,            \
                                                                    L10n::space::name,                      \
                                                                    GRUBIN_GOLDEN_COUNTED_##counted(kind1, kind2));
#define GRUBIN_L10N_COUNTED_WORD(space, name, key) \
    for (const std::int64_t count : counts) rendering.add<std::int64_t>(#space "::" #name, L10n::space::name, count);
#include "Support/Localization/L10nTable.inc"

    // The items take every count and the days take the four dayCounts.
    renderPairs<std::int64_t, std::int64_t>(rendering, "EmptyTrash::olderMessage", L10n::EmptyTrash::olderMessage,
                                            counts, dayCounts);
    for (const std::int64_t held : counts)
        rendering.add<std::int64_t>("Gourd::occupancy", L10n::Gourd::occupancy, held);
    // Powers 0 and 5 lie past the kB and TB ends, so the clamping is recorded too.
    for (std::int64_t power = 0; power <= 5; ++power)
        rendering.add<Text, std::int64_t>("Units::size", L10n::Units::size, textSamples[0], power);
    // Every language name is rendered, including the system entry, which is translated.
    for (const AppLanguage language : allCases<AppLanguage>())
        rendering.line("languageName(" + std::string(rawValue(language)) + ")", L10n::languageName(language));
}

/// The stink meter writes its numerals as the language in force writes numbers and percentages.
void renderNumerals(Rendering& rendering) {
    // The formatters are set from the language being rendered, because the numerals are read from
    // them.
    Formatters::setLocale(L10n::locale());
    const StinkMeterNumerals numerals = StinkMeterNumerals::current();
    rendering.line("StinkMeterNumerals::current",
                   (numerals.empty + " | " + numerals.half + " | " + numerals.full).toStdString());
}

#undef GRUBIN_GOLDEN_SAMPLES_text
#undef GRUBIN_GOLDEN_SAMPLES_integer
#undef GRUBIN_GOLDEN_COUNTED_1
#undef GRUBIN_GOLDEN_COUNTED_2

/// The counted accessors with the plural rules of another region of the language: Portugal's
/// count 0 apart from 1, Brazil's with it.
void renderCountsForRegion(Rendering& rendering) {
// The single-count macros are defined again for a second pass over the same table.
#define GRUBIN_L10N_COUNTED1(space, name, key, parameter1) \
    for (const std::int64_t count : counts) rendering.add<std::int64_t>(#space "::" #name, L10n::space::name, count);
#define GRUBIN_L10N_COUNTED_WORD(space, name, key) \
    for (const std::int64_t count : counts) rendering.add<std::int64_t>(#space "::" #name, L10n::space::name, count);
#include "Support/Localization/L10nTable.inc"
}

std::string renderedTexts() {
    std::string all;
    for (const AppLanguage language : spokenLanguages()) {
        testing::useInterfaceLanguage(language, "en_US");
        Rendering rendering{std::string(rawValue(language))};
        renderKeys(rendering);
        renderAccessors(rendering);
        renderNumerals(rendering);
        all += rendering.text();
    }
    // Portuguese resolved with pt_PT keeps the Brazilian texts but takes Portugal's region and its
    // plural rules.
    L10n::setLanguage(AppLanguage::portuguese, [](const char* name) -> std::optional<std::string> {
        if (std::string_view(name) == "LANG") return "pt_PT.UTF-8";
        return std::nullopt;
    });
    Rendering portugal("pt-BR in PT");
    renderCountsForRegion(portugal);
    all += portugal.text();
    return all;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(L10nRenderedTexts, EveryLanguageRendersAsRecorded) {
    const testing::EnglishInterface english;
    const std::string rendered = renderedTexts();

    const std::filesystem::path output = std::filesystem::path(GRUBIN_TEST_OUTPUT_DIR) / "localization";
    std::filesystem::create_directories(output);
    // The transcript is written before the comparison, so it exists even when the test fails.
    // Binary mode keeps "\n" line endings identical on every platform.
    std::ofstream(output / "RenderedTexts.txt", std::ios::binary) << rendered;

    const std::filesystem::path recordedPath =
        std::filesystem::path(GRUBIN_SOURCE_DIR) / "tests/app/Support/Localization/RenderedTexts.txt";
    std::ifstream recordedFile(recordedPath, std::ios::binary);
    ASSERT_TRUE(recordedFile) << "cannot read " << recordedPath;
    std::ostringstream recorded;
    recorded << recordedFile.rdbuf();

    const std::vector<std::string> want = linesOf(recorded.str());
    const std::vector<std::string> got = linesOf(rendered);
    int reported = 0;
    // Reporting stops after 20 differing lines. One inserted line shifts every later line, and the
    // cap keeps the output readable.
    for (std::size_t index = 0; index < std::max(want.size(), got.size()) && reported < 20; ++index) {
        const std::string wanted = index < want.size() ? want[index] : "(no line)";
        const std::string given = index < got.size() ? got[index] : "(no line)";
        if (wanted == given) continue;
        ADD_FAILURE() << "line " << index + 1 << "\n  recorded: " << wanted << "\n  rendered: " << given;
        ++reported;
    }
    // A difference in length is reported even when every compared line matched.
    EXPECT_EQ(want.size(), got.size());
}

} // namespace
} // namespace grubin
