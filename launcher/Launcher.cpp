/*
 * Starts the main program at login unless a copy already runs. run first asks the instance lock
 * whether another process holds it, then builds the program's path beside the launcher's own
 * executable, drops the variables named in startupActivationVariables from the environment and
 * hands program, arguments and environment to the given spawn function. spawnDetached is one such
 * function: it starts the child in a new session through posix_spawn and does not wait for it. run
 * returns 0 on every path, including a failed start.
 */
#include "Launcher.hpp"

#include <spawn.h>
#include <sys/types.h>

#include <algorithm>
#include <string_view>

namespace grubin::Launcher {

namespace {

bool isStartupActivationEntry(std::string_view entry) {
    return std::any_of(std::begin(startupActivationVariables), std::end(startupActivationVariables),
                       [entry](std::string_view name) {
                           // An entry matches only when the name is followed directly by '=', so
                           // "NAME=x" is dropped while "NAMEX=x" and a bare "NAME" are kept.
                           return entry.size() > name.size() && entry.substr(0, name.size()) == name &&
                                  entry[name.size()] == '=';
                       });
}

// The pointers point into the strings of texts, so texts must stay alive and unchanged while the
// result is in use; the trailing null ends the list as posix_spawn expects.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

std::filesystem::path programBeside(const std::filesystem::path& launcherExecutable) {
    return launcherExecutable.parent_path() / programName;
}

bool isProgramRunning(const std::optional<InstancePlaces>& places) {
    if (!places) return false;
    // Taken and dropped at once: only a running Grubin holds it for longer.
    return InstanceLock::acquire(places->lockPath()).first == InstanceLock::Outcome::heldElsewhere;
}

std::vector<std::string> startEnvironment(const std::vector<std::string>& environment) {
    std::vector<std::string> kept;
    std::copy_if(environment.begin(), environment.end(), std::back_inserter(kept),
                 [](const std::string& entry) { return !isStartupActivationEntry(entry); });
    return kept;
}

bool spawnDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
    // The copies give writable buffers for the char* lists without touching the caller's vectors.
    std::vector<std::string> argumentCopy = arguments;
    std::vector<std::string> environmentCopy = environment;
    auto argv = pointers(argumentCopy);
    auto envp = pointers(environmentCopy);
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0) return false;
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    // The child's pid is not kept and never waited for; only whether the spawn call itself
    // succeeded counts.
    const int failed = ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    return failed == 0;
}

int run(const std::filesystem::path& launcherExecutable, const std::optional<InstancePlaces>& places,
        const std::vector<std::string>& environment, const Spawn& spawn) {
    // A held lock means the program already runs, so there is nothing to start.
    if (isProgramRunning(places)) return 0;
    if (launcherExecutable.empty()) return 0;
    const auto program = programBeside(launcherExecutable);
    // A failed start is not reported: there is no one to tell at login.
    spawn(program, {program.string(), launchedAtLoginArgument}, startEnvironment(environment));
    return 0;
}

} // namespace grubin::Launcher
