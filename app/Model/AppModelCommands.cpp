/*
 * Turns automation commands and pause options into calls on the infestation controller and the
 * model. `perform` visits the command's variant with one handler per alternative. Most handlers
 * call a model method; open house and try-out go straight to the controller with their own
 * durations. `pause` turns each option into a length in seconds, or into no end.
 */
#include <variant>

#include "Model/AppModel.hpp"
#include "Models/DoNotDisturb.hpp"

namespace grubin {

namespace {

// Merges the lambdas into one callable whose overloads `std::visit` chooses among, one per command
// type; the guide below lets the braces deduce it.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

constexpr TimeInterval secondsPerMinute = 60;

} // namespace

void AppModel::perform(const AutomationCommand& command) {
    using Command = AutomationCommand;
    std::visit(Overloaded{
                   [this](const Command::Pause& pause) {
                       switch (pause.length.kind()) {
                       case PauseLength::Case::minutes:
                           // Minutes become seconds; for example, a count of 15 gives a 900-second
                           // pause.
                           infestation_.pause(static_cast<TimeInterval>(pause.length.count()) * secondsPerMinute);
                           break;
                       // `this->` is needed because the lambda's parameter `pause` hides the
                       // member function.
                       case PauseLength::Case::untilTomorrow: this->pause(PauseOption::untilTomorrow); break;
                       case PauseLength::Case::indefinitely: this->pause(PauseOption::indefinitely); break;
                       }
                   },
                   [this](const Command::Resume&) { resume(); },
                   [this](const Command::ToggleDoNotDisturb&) { toggleDoNotDisturb(); },
                   [this](const Command::OpenHouse& openHouse) {
                       // Uses the seconds the link gave, not `openHouseDuration`, and starts even
                       // while a preview runs.
                       infestation_.startPreview(openHouse.seconds, std::nullopt);
                   },
                   [this](const Command::EndOpenHouse&) {
                       // Ends only a preview, so this link leaves a pause or normal running
                       // untouched.
                       if (isPreviewing()) infestation_.endPreview();
                   },
                   [this](const Command::TryOut& tryOut) {
                       infestation_.startPreview(speciesPreviewDuration, tryOut.species);
                   },
                   [this](const Command::Exterminate& exterminate) { this->exterminate(exterminate.tool); },
                   [this](const Command::Shoo&) { shoo(); },
                   [this](const Command::Gourd&) { useGourd(); },
                   [this](const Command::Show& show) { openMainWindow(mainSection(show.page)); },
               },
               command.value);
}

void AppModel::pause(PauseOption option) {
    switch (option) {
    case PauseOption::oneHour: infestation_.pause(oneHourPause); return;
    case PauseOption::untilTomorrow: {
        const Date now = systemClock_();
        // The length is the span from now to tomorrow morning on the user's calendar, measured by
        // the system clock.
        infestation_.pause(DoNotDisturb::tomorrowMorning(now, calendar_) - now);
        return;
    }
    // No length means a pause without end.
    case PauseOption::indefinitely: infestation_.pause(std::nullopt); return;
    }
}

void AppModel::checkForUpdates() { updates_.checkForUpdates(); }

} // namespace grubin
