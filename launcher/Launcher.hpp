#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Model/InstanceLock.hpp"

/// The login item: started by the desktop at login, it starts Grubin unless this user's Grubin
/// already runs, and ends. It never stops a running Grubin and never looks at other users'.
namespace grubin::Launcher {

inline constexpr const char* programName = "grubin";
inline constexpr const char* launchedAtLoginArgument = "--launched-at-login";
/// Variables that would make the desktop bring the started program to the front.
inline constexpr const char* startupActivationVariables[] = {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"};

/// Starts `program` with `arguments` (program path first) and `environment`; whether it started.
using Spawn = std::function<bool(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment)>;

/// Grubin beside the launcher's own executable.
std::filesystem::path programBeside(const std::filesystem::path& launcherExecutable);

/// Whether this user's Grubin holds its instance lock. Without a private folder nothing can
/// tell, and Grubin's own guard decides.
bool isProgramRunning(const std::optional<InstancePlaces>& places);

/// `environment` ("NAME=value" entries) without the startup-activation variables.
std::vector<std::string> startEnvironment(const std::vector<std::string>& environment);

/// Starts the program detached in a session of its own, without a shell.
bool spawnDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment);

/// Everything the launcher does; the exit status, always 0.
int run(const std::filesystem::path& launcherExecutable, const std::optional<InstancePlaces>& places,
        const std::vector<std::string>& environment, const Spawn& spawn = spawnDetached);

} // namespace grubin::Launcher
