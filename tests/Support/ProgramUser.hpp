#pragma once

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Model/InstanceLock.hpp"
#include "Models/AppSettings.hpp"
#include "Support/SpawnedProgram.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin::testing {

/// How long a step of the whole built program (a window shown, guests drawn, the end) may take:
/// long enough for a program built with sanitizers on two cores busy with other work, where its
/// frames come several times slower. The conditions are polled, so a healthy run takes a fraction
/// of it.
inline constexpr auto programStepDeadline = 3 * generousDeadline;

/// The whole text of a file; empty when it cannot be read.
inline std::string fileContents(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Settings for a house that fills quickly: a rule met by `items` Trash items, the given guests
/// (every other species stays away) all at once without a scout, no quiet hours, no night rhythm.
inline AppSettings quickHouseSettings(std::int64_t items, const std::map<InsectSpecies, SpeciesPreference>& visitors) {
    AppSettings settings = AppSettings::defaults();
    settings.rules.totalSize.isEnabled = false;
    settings.rules.oldestItemAge.isEnabled = false;
    settings.rules.lowDiskSpace.isEnabled = false;
    settings.rules.itemCount = {true, items};
    std::map<InsectSpecies, SpeciesPreference> guests;
    for (const auto species : EnumCases<InsectSpecies>::all) guests[species] = {false, 1, InsectSize::medium};
    for (const auto& [species, preference] : visitors) guests[species] = preference;
    settings.guests = GuestList(guests);
    settings.habits.growth = PopulationGrowth::allAtOnce;
    settings.habits.scouts = false;
    settings.habits.nocturnalRhythm = false;
    settings.quiet.duringCalls = false;
    settings.quiet.hours.isEnabled = false;
    return settings;
}

/// A fresh user for a built program: its own home, settings, data and runtime folders, no session
/// bus, sound or sound server unless given, on the given display. The program's output goes to
/// log files in the user's folder.
class ProgramUser {
public:
    ProgramUser(std::filesystem::path program, const std::string& display) : program_(std::move(program)) {
        for (const char* name : {"home", "config", "data", "runtime"}) ::mkdir((root_ / name).c_str(), 0700);
        environment_ = {
            {"DISPLAY", display},
            {"HOME", home().string()},
            {"XDG_CONFIG_HOME", (root_ / "config").string()},
            {"XDG_DATA_HOME", dataHome().string()},
            {"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root_ / "no-bus").string()},
            {"PULSE_SERVER", "unix:" + (root_ / "no-pulse").string()},
            {"SDL_AUDIODRIVER", "dummy"},
            {"QT_QPA_PLATFORM", ""},
            {"LANGUAGE", "en"},
            // A whole desktop program's exit brings the system libraries' own caches into the
            // leak report; the program's objects are checked by the unit tests.
            {"ASAN_OPTIONS", "detect_leaks=0"},
        };
    }

    /// Changes one variable of the program's environment (an empty value removes it).
    void setEnvironment(const std::string& name, const std::string& value) { environment_[name] = value; }

    std::unique_ptr<SpawnedProgram> start(std::vector<std::string> arguments, const std::string& log) const {
        return std::make_unique<SpawnedProgram>(program_, std::move(arguments), environment_, root_ / log);
    }

    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path dataHome() const { return root_ / "data"; }
    std::filesystem::path settingsFolder() const { return root_ / "config" / "grubin"; }
    std::filesystem::path settingsFile(const std::string& key) const { return settingsFolder() / (key + ".json"); }
    std::string log(const std::string& name) const { return fileContents(root_ / name); }
    /// Stores `settings` where the program reads them, as if a run before had saved them.
    void writeSettings(const AppSettings& settings) const {
        std::filesystem::create_directories(settingsFolder());
        std::ofstream(settingsFile("Grubin.Settings")) << settings.toJson().dump();
    }

    /// The home Trash's folders, empty, as a desktop makes them for a user.
    void makeTrash() const {
        std::filesystem::create_directories(dataHome() / "Trash" / "files");
        std::filesystem::create_directories(dataHome() / "Trash" / "info");
    }

    /// Moves a new file of `bytes` from the home folder into the home Trash as file managers do:
    /// the info file first, then the file itself.
    void moveToTrash(const std::string& name, std::size_t bytes = 4096) const {
        const auto trash = dataHome() / "Trash";
        const auto original = home() / name;
        std::ofstream(original) << std::string(bytes, 'x');
        char date[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
        std::ofstream(trash / "info" / (name + ".trashinfo"))
            << "[Trash Info]\nPath=" << original.string() << "\nDeletionDate=" << date << "\n";
        std::filesystem::rename(original, trash / "files" / name);
    }

    bool programHoldsLock() const {
        return InstanceLock::acquire(root_ / "runtime" / InstancePlaces::lockName).first ==
               InstanceLock::Outcome::heldElsewhere;
    }

private:
    std::filesystem::path program_;
    TemporaryFolder root_;
    std::map<std::string, std::string> environment_;
};

} // namespace grubin::testing
