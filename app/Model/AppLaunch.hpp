#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/AppSettings.hpp"
#include "Models/AutomationCommand.hpp"

/// The rules of a start and of the links the program is handed, apart from the objects that
/// carry them out.
namespace grubin::AppLaunch {

/// The argument the login launcher starts the program with.
inline constexpr std::string_view launchedAtLoginArgument = "--launched-at-login";
/// The longest part of an ignored link that reaches the system log.
inline constexpr std::size_t loggedLinkLimit = 512;

/// Whether the exact login argument is among `arguments`, at any position.
bool wasLaunchedAtLogin(const std::vector<std::string>& arguments);

/// Whether the main window opens on the overview page at start: always before onboarding is
/// complete; otherwise only for a start by the user with the menu-bar icon hidden. Without a
/// tray host the icon counts as hidden.
bool showsMainWindowAtStart(const AppSettings& settings, bool launchedAtLogin, bool hasTrayHost);

/// The log line for a link that is no command: "Grubin: ignored link " and the link's first
/// `loggedLinkLimit` bytes, each control character, and each byte that is not UTF-8, written
/// as \xHH so the line stays one line of text.
std::string ignoredLinkLine(std::string_view link);

/// Performs each link that is a command, in order, each parsed on its own; logs the others.
void handleLinks(const std::vector<std::string>& links, const std::function<void(const AutomationCommand&)>& perform,
                 const std::function<void(const std::string& line)>& log);

} // namespace grubin::AppLaunch
