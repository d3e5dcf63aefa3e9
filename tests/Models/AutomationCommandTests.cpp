#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Models/AutomationCommand.hpp"

namespace grubin {

void PrintTo(const AutomationCommand& command, std::ostream* out) {
    using Command = AutomationCommand;
    std::visit(
        [out, &command](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Command::Pause>) {
                *out << "pause(" << static_cast<int>(value.length.kind()) << ", " << value.length.count() << ")";
            } else if constexpr (std::is_same_v<T, Command::OpenHouse>) {
                *out << "openHouse(" << value.seconds << ")";
            } else if constexpr (std::is_same_v<T, Command::TryOut>) {
                *out << "tryOut(" << rawValue(value.species) << ")";
            } else if constexpr (std::is_same_v<T, Command::Exterminate>) {
                *out << "exterminate(" << rawValue(value.tool) << ")";
            } else if constexpr (std::is_same_v<T, Command::Show>) {
                *out << "show(" << (value.page ? "\"" + *value.page + "\"" : std::string("none")) << ")";
            } else {
                *out << "case " << command.value.index();
            }
        },
        command.value);
}

namespace {

using Command = AutomationCommand;
using Parsed = std::optional<AutomationCommand>;

Parsed pauseFor(std::int64_t minutes) { return Command{Command::Pause{PauseLength::minutes(minutes)}}; }
const Parsed pausedIndefinitely = Command{Command::Pause{PauseLength::indefinitely()}};
const Parsed pausedUntilTomorrow = Command{Command::Pause{PauseLength::untilTomorrow()}};
Parsed openHouse(double seconds) { return Command{Command::OpenHouse{seconds}}; }
Parsed tryOut(InsectSpecies species) { return Command{Command::TryOut{species}}; }
Parsed show(std::optional<std::string> page) { return Command{Command::Show{std::move(page)}}; }
const Parsed shoo = Command{Command::Shoo{}};

struct LinkCase {
    std::string link;
    Parsed expected;
};

void expectParses(std::initializer_list<LinkCase> cases) {
    for (const auto& [link, expected] : cases) EXPECT_EQ(Command::parse(link), expected) << link;
}

TEST(AutomationCommand, EveryCommandWord) {
    expectParses({
        {"grubin://pause", pausedIndefinitely},
        {"grubin://do-not-disturb", pausedIndefinitely},
        {"grubin://resume", Command{Command::Resume{}}},
        {"grubin://toggle-do-not-disturb", Command{Command::ToggleDoNotDisturb{}}},
        {"grubin://toggle-pause?minutes=5", Command{Command::ToggleDoNotDisturb{}}},
        {"grubin://open-house", openHouse(60)},
        {"grubin://end-open-house", Command{Command::EndOpenHouse{}}},
        {"grubin://try?guest=ant", tryOut(InsectSpecies::ant)},
        {"grubin://try-out?guest=ant", tryOut(InsectSpecies::ant)},
        {"grubin://shoo", shoo},
        {"grubin://spray", Command{Command::Exterminate{Extermination::spray}}},
        {"grubin://bug-spray", Command{Command::Exterminate{Extermination::spray}}},
        {"grubin://fire", Command{Command::Exterminate{Extermination::fire}}},
        {"grubin://flamethrower", Command{Command::Exterminate{Extermination::fire}}},
        {"grubin://gourd", Command{Command::Gourd{}}},
        {"grubin://open?page=Habits", show("Habits")},
        {"grubin://show", show(std::nullopt)},
        {"grubin://hello", std::nullopt},
        {"grubin://", std::nullopt},
        {"grubin:", std::nullopt},
    });
}

TEST(AutomationCommand, SchemeAndWordInAnyCaseFromHostOrPath) {
    expectParses({
        {"GRUBIN://PAUSE", pausedIndefinitely},
        {"Grubin://Shoo", shoo},
        {"grubin:pause", pausedIndefinitely},
        {"grubin://pause/now", pausedIndefinitely},
        {"grubin://pause/", pausedIndefinitely},
        {"grubin:/shoo/", shoo},
        {"grubin:///shoo", shoo},
        {"grubin://user:secret@shoo:8080/x#part", shoo},
        {"grubin://sh%6Fo", shoo},
        {"grubin:%2F%2Fshoo%2F", shoo},
        {"grubin:sh/oo", std::nullopt},
        {"grubin://sh/oo", std::nullopt},
        {"grubin:?page=x", std::nullopt},
        {"grubin://[::1]/shoo", std::nullopt},
        {"http://shoo", std::nullopt},
        {"grubinx://shoo", std::nullopt},
        {"grubin", std::nullopt},
        {"", std::nullopt},
    });
}

// Text the URL grammar does not allow is not a link, so it gives no command.
TEST(AutomationCommand, MalformedLinksGiveNone) {
    expectParses({
        {" grubin://shoo", std::nullopt},
        {"grubin://shoo ", std::nullopt},
        {"grubin://sh\u00F6o", std::nullopt},
        {"grubin://shoo?x=a b", std::nullopt},
        {std::string("grubin://shoo\0", 14), std::nullopt},
        {"1grubin://shoo", std::nullopt},
        {"grubin://shoo:80x", std::nullopt},
        {"grubin://a@b@shoo", std::nullopt},
        {"grubin://[::1", std::nullopt},
        {"grubin://shoo#a#b", std::nullopt},
        // A "%" must start two hex digits.
        {"grubin://pause?minutes=%3", std::nullopt},
        {"grubin://pause?minutes=%zz", std::nullopt},
        {"grubin://shoo%", std::nullopt},
        // Escapes must decode to UTF-8 text, wherever they stand.
        {"grubin://shoo?x=%FF", std::nullopt},
        {"grubin://shoo/%C0%AF", std::nullopt},
        {"grubin://shoo?x=%C3%A4", shoo},
    });
}

TEST(AutomationCommand, PauseMinutesAndUntil) {
    expectParses({
        {"grubin://pause?minutes=30", pauseFor(30)},
        {"grubin://pause?minutes=1", pauseFor(1)},
        {"grubin://pause?minutes=10080", pauseFor(10080)},
        {"grubin://pause?minutes=10081", pauseFor(10080)},
        {"grubin://pause?minutes=20000", pauseFor(10080)},
        {"grubin://pause?minutes=9223372036854775807", pauseFor(10080)},
        {"grubin://pause?minutes=+5", pauseFor(5)},
        {"grubin://pause?minutes=007", pauseFor(7)},
        {"grubin://pause?MINUTES=15", pauseFor(15)},
        {"grubin://pause?minutes=15&minutes=45", pauseFor(15)},
        {"grubin://pause?Minutes=15&minutes=45", pauseFor(15)},
        {"grubin://do-not-disturb?minutes=5&until=tomorrow", pauseFor(5)},
        // Unreadable or non-positive minutes fall through to "until".
        {"grubin://pause?minutes=0", pausedIndefinitely},
        {"grubin://pause?minutes=-5", pausedIndefinitely},
        {"grubin://pause?minutes=9223372036854775808", pausedIndefinitely},
        {"grubin://pause?minutes=-9223372036854775809", pausedIndefinitely},
        {"grubin://pause?minutes=5.0", pausedIndefinitely},
        {"grubin://pause?minutes=%205", pausedIndefinitely},
        {"grubin://pause?minutes=+-5", pausedIndefinitely},
        {"grubin://pause?minutes=+", pausedIndefinitely},
        {"grubin://pause?minutes=", pausedIndefinitely},
        {"grubin://pause?minutes", pausedIndefinitely},
        {"grubin://pause?minutes=%D9%A3", pausedIndefinitely},
        {"grubin://pause?minutes=0&until=tomorrow", pausedUntilTomorrow},
        {"grubin://pause?minutes=abc&until=Tomorrow", pausedUntilTomorrow},
        {"grubin://do-not-disturb?until=TOMORROW", pausedUntilTomorrow},
        {"grubin://pause?until=monday", pausedIndefinitely},
        {"grubin://pause?until=tomorrow%20", pausedIndefinitely},
        {"grubin://pause?", pausedIndefinitely},
    });
}

TEST(AutomationCommand, OpenHouseSeconds) {
    expectParses({
        {"grubin://open-house", openHouse(60)},
        {"grubin://open-house?seconds=90.5", openHouse(90.5)},
        {"grubin://open-house?SECONDS=30", openHouse(30)},
        {"grubin://open-house?seconds=10", openHouse(10)},
        {"grubin://open-house?seconds=600", openHouse(600)},
        {"grubin://open-house?seconds=5", openHouse(10)},
        {"grubin://open-house?seconds=-5", openHouse(10)},
        {"grubin://open-house?seconds=1e3", openHouse(600)},
        {"grubin://open-house?seconds=1e999", openHouse(600)},
        {"grubin://open-house?seconds=+30", openHouse(30)},
        {"grubin://open-house?seconds=0x1p5", openHouse(32)},
        {"grubin://open-house?seconds=.5e2", openHouse(50)},
        {"grubin://open-house?seconds=inf", openHouse(600)},
        {"grubin://open-house?seconds=-Infinity", openHouse(10)},
        // Unreadable text, including an empty value and a value without "=", keeps 60.
        {"grubin://open-house?seconds=", openHouse(60)},
        {"grubin://open-house?seconds", openHouse(60)},
        {"grubin://open-house?seconds=abc", openHouse(60)},
        {"grubin://open-house?seconds=nan", openHouse(60)},
        {"grubin://open-house?seconds=%2090", openHouse(60)},
        {"grubin://open-house?seconds=%0A90", openHouse(60)},
        {"grubin://open-house?seconds=90%20", openHouse(60)},
        {"grubin://open-house?seconds=90%00", openHouse(60)},
        {"grubin://open-house?seconds=90,5", openHouse(60)},
        {"grubin://open-house?seconds=90s", openHouse(60)},
    });
}

TEST(AutomationCommand, TryOutNamesASpeciesByItsLetters) {
    expectParses({
        {"grubin://try-out?guest=Stag%20Beetle", tryOut(InsectSpecies::stagBeetle)},
        {"grubin://try?guest=stag-beetle", tryOut(InsectSpecies::stagBeetle)},
        {"grubin://try?guest=STAGBEETLE", tryOut(InsectSpecies::stagBeetle)},
        {"grubin://try?GUEST=fruit_fly2", tryOut(InsectSpecies::fruitFly)},
        {"grubin://try?guest=moth+fly", tryOut(InsectSpecies::mothFly)},
        {"grubin://try?guest=coc%E2%84%AAroach", tryOut(InsectSpecies::cockroach)},
        {"grubin://try", std::nullopt},
        {"grubin://try?guest=", std::nullopt},
        {"grubin://try?guest=dragonfly", std::nullopt},
        {"grubin://try?guest=%C3%A4nt", std::nullopt},
    });
    EXPECT_EQ(Command::species("Swallow-Tail!"), InsectSpecies::swallowtail);
    EXPECT_EQ(Command::species("ant\u0301"), std::nullopt); // the accent stays with its letter
    EXPECT_EQ(Command::species("\u0301ant"), InsectSpecies::ant);
    EXPECT_EQ(Command::species("12 -_"), std::nullopt);
}

TEST(AutomationCommand, ShowKeepsThePageAsItStood) {
    expectParses({
        {"grubin://open?page=Habits", show("Habits")},
        {"grubin://show?PAGE=pest-control", show("pest-control")},
        {"grubin://show?page=a+b%2Bc", show("a+b+c")},
        {"grubin://show?page=%C3%9Cbersicht", show("\u00DCbersicht")},
        {"grubin://show?page=x&page=y", show("x")},
        {"grubin://show?page=", show(std::nullopt)},
        {"grubin://show?page", show(std::nullopt)},
        {"grubin://show", show(std::nullopt)},
    });
}

} // namespace
} // namespace grubin
