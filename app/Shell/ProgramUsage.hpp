#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

/// "--help" and "--version": what the program takes and which version it is, told on the
/// terminal before anything needs a display or looks for a running copy; and an option it does
/// not take, refused there.
namespace grubin::ProgramUsage {

/// The usage: how to start the program, the "grubin:" links it carries out, and the render
/// modes.
std::string usageText();

/// "Grubin 0.1.0 (1)".
std::string versionLine();

/// The exit status of a start with an option the program does not take.
inline constexpr int unknownOptionStatus = 2;

/// The first argument after the program's path that is written as an option ("-x", "--x") and
/// is none the usage names nor one of Qt's own. The folders and files the render modes take, and
/// the values of Qt's options ("-display :1", "-session NAME"), are no such argument; nor is
/// anything after "--".
std::optional<std::string> unknownOption(const std::vector<std::string>& arguments);

/// The X display that "-display NAME" (or "--display NAME") asks for, the last one given; none
/// when none is.
std::optional<std::string> displayName(const std::vector<std::string>& arguments);

/// Writes the usage ("--help", "-h") or the version ("--version") to `out` when an argument asks
/// for one, whichever comes first, and the exit status then is 0; else, for an option the
/// program does not take, one line naming it and the usage to `errors`, and the status is
/// `unknownOptionStatus`; else nothing.
std::optional<int> runIfRequested(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors);

} // namespace grubin::ProgramUsage
