#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "Models/InsectSpecies.hpp"
#include "Rendering/Sprites/SpriteSheet.hpp"

/// The developer switches that draw the insect artwork into PNG files instead of starting the
/// program: "--render-sprites DIR" (a contact sheet of every species' sprite atlas),
/// "--render-specimens DIR" (a sheet of poses per species) and "--render-ui DIR" (nothing).
/// Needs no display. A file that cannot be written is named on the error stream and turns the
/// exit status non-zero; the other files are still written.
namespace grubin::DebugSnapshots {

enum class Mode { sprites, userInterface, specimens };

struct Request {
    Mode mode = Mode::sprites;
    std::filesystem::path folder;

    friend bool operator==(const Request&, const Request&) = default;
};

/// The mode the arguments (program path first) ask for. The switches are tried in the order
/// sprites, interface, specimens, each by its first occurrence, and count only when an argument
/// follows (whatever it is, it is the folder).
std::optional<Request> requestIn(const std::vector<std::string>& arguments);

/// Carries out the requested mode; nothing when no switch asks for one, else the exit status
/// (0 when every file was written).
std::optional<int> runIfRequested(const std::vector<std::string>& arguments, std::ostream& out,
                                  std::ostream& errors);

/// One contact sheet per species, "sprites-<species>.png", and its summary line on `out`; true
/// when every sheet was written.
bool renderSprites(const std::filesystem::path& folder, std::span<const InsectSpecies> species, std::ostream& out,
                   std::ostream& errors);

/// One specimen sheet per species, "<species>.png"; true when every sheet was written.
bool renderSpecimens(const std::filesystem::path& folder, std::span<const InsectSpecies> species,
                     std::ostream& errors);

/// "<species>: <n> frames of <w>×<h> pt, atlas <w>×<h> px, <k> KB".
std::string summaryLine(InsectSpecies species, int frameCount, const SpriteSheet& sheet);

} // namespace grubin::DebugSnapshots
