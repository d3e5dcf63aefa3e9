#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

/// "--help" and "--version": what the program takes and which version it is, told on the
/// terminal before anything needs a display or looks for a running copy.
namespace grubin::ProgramUsage {

/// The usage: how to start the program, the "grubin:" links it carries out, and the render
/// modes.
std::string usageText();

/// "Grubin 0.1.0 (1)".
std::string versionLine();

/// Writes the usage ("--help", "-h") or the version ("--version") to `out` when an argument asks
/// for one, whichever comes first; the exit status then, else nothing.
std::optional<int> runIfRequested(const std::vector<std::string>& arguments, std::ostream& out);

} // namespace grubin::ProgramUsage
