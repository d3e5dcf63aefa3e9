/*
 * Turns command-line switches into offline PNG drawings of the insect artwork. requestIn picks a
 * mode and folder, runIfRequested dispatches it, and renderSprites or renderSpecimens creates the
 * folder and writes one file per species into it. The sprite path builds a sprite sheet, lays
 * every atlas frame out as layers on a grid and paints the host layer. The specimen path draws six
 * poses and every size straight onto a canvas. A failure is reported on the error stream and
 * clears the result, but the remaining species are still drawn.
 */
#include "Shell/DebugSnapshots.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>

#include "Foundation/NumericCast.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/LayerPainting.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Rendering/Sprites/SpriteClipBook.hpp"
#include "Rendering/Sprites/SpriteInsectLayer.hpp"
#include "Simulation/SpeciesProfile.hpp"

namespace grubin::DebugSnapshots {

namespace {

/// Every picture here has two pixels per point.
constexpr double pixelsPerPoint = 2;
constexpr Color sheetBackground = Ink::hex(0xEFE8DA);

// The contact sheet: twelve 70-point cells a row; the cockroach's rows are twice as tall.
constexpr int contactColumns = 12;
constexpr double contactCell = 70;

// The specimen sheet: six poses across the top, the three sizes at the bottom left.
constexpr Size specimenSheetSize{1920, 440};
// Side of the square that fittingBodyLength fits each top-row pose into.
constexpr double specimenSide = 304;
// Shared by all six top-row poses, the two dying-clip poses included.
constexpr double topRowY = 280;

const char* const spritesSwitch = "--render-sprites";
const char* const interfaceSwitch = "--render-ui";
const char* const specimensSwitch = "--render-specimens";

/// The argument after the first occurrence of `name`, when there is one.
std::optional<std::string> valueAfter(const std::vector<std::string>& arguments, const char* name) {
    const auto found = std::find(arguments.begin(), arguments.end(), name);
    // A switch given as the last argument counts as absent, so requestIn goes on to the next
    // switch.
    if (found == arguments.end() || std::next(found) == arguments.end()) return std::nullopt;
    return *std::next(found);
}

void createFolder(const std::filesystem::path& folder) {
    // A folder that cannot be made shows as the files that cannot be written into it.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
}

bool write(const Bitmap& picture, const std::filesystem::path& file, std::ostream& errors) {
    // writePNG yields an error only on failure; describe turns it and the path into the one
    // reported line.
    const auto failure = SpecimenRenderer::writePNG(picture, file);
    if (!failure) return true;
    errors << describe(*failure, file) << '\n';
    return false;
}

// Used when the bitmap cannot be allocated; it always returns false, so callers can return its
// result directly.
bool reportMissing(const std::filesystem::path& file, std::ostream& errors) {
    errors << "Could not draw " << file.string() << '\n';
    return false;
}

/// Every frame of the species' clips, variants and indices, in atlas order; the stand clip's
/// antennae swept from one side to the other so its frames tell apart.
std::vector<InsectPose> contactFrames(InsectSpecies species, double bodyLength) {
    std::vector<InsectPose> frames;
    for (const SpriteClip clip : SpriteClipBook::clips(species)) {
        const int count = SpriteClipBook::frameCount(clip, species);
        for (const SpriteVariant& variant : SpriteClipBook::variants(species, clip)) {
            for (int index = 0; index < count; ++index) {
                InsectPose pose = SpriteClipBook::pose(species, clip, variant, index, bodyLength, {0, 0});
                // Maps frame indices to sway values at evenly spaced centres between -1 and 1.
                // With count 4, the sways are -0.75, -0.25, 0.25 and 0.75.
                if (clip == SpriteClip::stand) pose.antennaSway = (index + 0.5) / count * 2 - 1;
                frames.push_back(std::move(pose));
            }
        }
    }
    return frames;
}

bool renderContactSheet(InsectSpecies species, const std::filesystem::path& file, std::ostream& out,
                        std::ostream& errors) {
    // Every species' frames are drawn at its large size.
    const double bodyLength = SpeciesProfile::of(species).bodyLength * scale(InsectSize::large);
    const std::shared_ptr<SpriteSheet> sheet = SpriteSheet::make(species, bodyLength, pixelsPerPoint);
    // Takes the body length back from the sheet rather than reusing bodyLength, so the poses match
    // what the sheet holds.
    std::vector<InsectPose> frames = contactFrames(species, sheet->bodyLength());
    const int count = static_cast<int>(frames.size());
    // Rounds up and keeps at least one row. For example, 25 frames give (25 + 11) / 12 = 3 rows,
    // and no frames still give one row, so the bitmap never has zero height.
    const int rows = std::max(1, (count + contactColumns - 1) / contactColumns);
    const double rowHeight = contactCell * (species == InsectSpecies::cockroach ? 2 : 1);
    const double height = rows * rowHeight;
    const double width = contactColumns * contactCell;

    auto host = std::make_shared<Layer>();
    host->setBounds(Rect(0, 0, width, height));
    std::vector<std::unique_ptr<SpriteInsectLayer>> sprites;
    for (int k = 0; k < count; ++k) {
        InsectPose& pose = frames[static_cast<std::size_t>(k)];
        const int column = k % contactColumns;
        const int row = k / contactColumns;
        // Centres frame k in its cell, with y counted down from height, so row 0 gets the largest
        // y. With height 140 and row height 70, row 0 sits at y 105 and row 1 at y 35.
        pose.position = {(column + 0.5) * contactCell, height - (row + 0.5) * rowHeight};
        auto sprite = std::make_unique<SpriteInsectLayer>();
        // The shadow is added before the body, so the body follows it among the host's sublayers.
        host->addSublayer(sprite->shadow());
        host->addSublayer(sprite->body());
        sprite->apply(pose, sheet);
        // Keeps each sprite layer alive until the function ends, past renderLayer.
        sprites.push_back(std::move(sprite));
    }

    auto bitmap = Bitmap::make(static_cast<int>(width * pixelsPerPoint), static_cast<int>(height * pixelsPerPoint));
    if (!bitmap) return reportMissing(file, errors);
    {
        Context context(*bitmap);
        context.setFillColor(sheetBackground);
        // Fills in pixel units, because the scale to points is applied only after this fill.
        context.fillRect(Rect(0, 0, bitmap->width(), bitmap->height()));
        context.scale(pixelsPerPoint, pixelsPerPoint);
        renderLayer(context, *host);
    }
    const bool written = write(*bitmap, file, errors);
    // The summary line is printed even when writing the file failed.
    out << summaryLine(species, count, *sheet) << '\n';
    return written;
}

/// The six poses across the top of a specimen sheet, each built from the one before.
std::vector<InsectPose> topRow(InsectSpecies species, double bodyLength) {
    std::vector<InsectPose> poses;
    // The first pose rests at x 160, turned by pi/2; every later pose below edits a copy of the
    // one before.
    InsectPose pose = SpecimenRenderer::restingPose(species, bodyLength, {160, topRowY}, std::numbers::pi / 2);
    poses.push_back(pose);

    // Only the changed fields are set, so earlier values such as gaitPhase, antennaSway and
    // headYaw carry into every later pose unless reset.
    pose.position.x = 480;
    pose.gaitPhase = 1.2;
    pose.stride = 1;
    pose.antennaSway = 0.6;
    pose.headYaw = 0.15;
    poses.push_back(pose);

    pose.position.x = 800;
    pose.altitude = 1;
    pose.wingSpread = 1;
    pose.wingBeat = 1;
    pose.wingPhase = 0.7;
    // The flying pose clears stride; the next pose clears altitude and the wing fields again.
    pose.stride = 0;
    poses.push_back(pose);

    pose.position.x = 1120;
    pose.altitude = 0;
    pose.wingSpread = 0;
    pose.wingBeat = 0;
    const bool groomsFrontLegs = species == InsectSpecies::fruitFly || species == InsectSpecies::mosquito ||
                                 species == InsectSpecies::ladybug;
    pose.grooming = groomsFrontLegs ? GroomingAction::frontLegs : GroomingAction::antenna;
    pose.groomingPhase = 1;
    pose.mouthExtension = 1;
    pose.isCarrying = species == InsectSpecies::ant;
    // Only the mosquito is drawn engorged, and only the ant carries.
    pose.engorgement = species == InsectSpecies::mosquito ? 1 : 0;
    poses.push_back(pose);

    // The dying clips' own poses, facing as the sprite frames do.
    poses.push_back(SpriteClipBook::pose(species, SpriteClip::writhe, SpriteVariant::plain(), 1, bodyLength,
                                         {1440, topRowY}));
    // The writhe clip's frame 1 and the dead clip's frame 3, both in the plain variant, fill the
    // last two slots at x 1440 and 1760.
    poses.push_back(SpriteClipBook::pose(species, SpriteClip::dead, SpriteVariant::plain(), 3, bodyLength,
                                         {1760, topRowY}));
    return poses;
}

bool renderSheet(InsectSpecies species, const std::filesystem::path& file, std::ostream& errors) {
    auto bitmap = Bitmap::make(static_cast<int>(specimenSheetSize.width * pixelsPerPoint),
                               static_cast<int>(specimenSheetSize.height * pixelsPerPoint));
    if (!bitmap) return reportMissing(file, errors);
    {
        Context context(*bitmap);
        // Scales before the fill here, so the fill is given in points, which covers the same
        // pixels as the contact sheet's fill.
        context.scale(pixelsPerPoint, pixelsPerPoint);
        context.setFillColor(sheetBackground);
        context.fillRect(Rect(0, 0, specimenSheetSize.width, specimenSheetSize.height));
        // The top row uses one fitted length; the size row below uses each size's real scaled
        // length instead.
        const double bodyLength = SpecimenRenderer::fittingBodyLength(species, specimenSide, std::numbers::pi / 2);
        for (const InsectPose& pose : topRow(species, bodyLength)) {
            SpecimenRenderer::draw(context, pose, pixelsPerPoint, true);
        }
        const auto& sizes = allCases<InsectSize>();
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const double length = SpeciesProfile::of(species).bodyLength * scale(sizes[i]);
            const InsectPose pose = SpecimenRenderer::restingPose(
                species, length, {80 + 110 * static_cast<double>(i), 60}, std::numbers::pi / 4);
            SpecimenRenderer::draw(context, pose, pixelsPerPoint, true);
        }
    }
    return write(*bitmap, file, errors);
}

// The species' raw value names the file, so the two sheet kinds differ only by the "sprites-"
// prefix.
std::string fileName(InsectSpecies species) { return std::string(rawValue(species)) + ".png"; }

} // namespace

// When several switches are present, the first one here that has an argument after it wins.
std::optional<Request> requestIn(const std::vector<std::string>& arguments) {
    if (auto folder = valueAfter(arguments, spritesSwitch)) return Request{Mode::sprites, *folder};
    if (auto folder = valueAfter(arguments, interfaceSwitch)) return Request{Mode::userInterface, *folder};
    if (auto folder = valueAfter(arguments, specimensSwitch)) return Request{Mode::specimens, *folder};
    return std::nullopt;
}

std::optional<int> runIfRequested(const std::vector<std::string>& arguments, std::ostream& out,
                                  std::ostream& errors) {
    const auto request = requestIn(arguments);
    if (!request) return std::nullopt;
    // Every species is drawn, in the order allCases gives.
    const auto& species = allCases<InsectSpecies>();
    bool complete = true;
    switch (request->mode) {
    case Mode::sprites: complete = renderSprites(request->folder, species, out, errors); break;
    // The interface mode creates no folder, writes nothing and counts as complete, so it exits
    // with 0.
    case Mode::userInterface: break;
    case Mode::specimens: complete = renderSpecimens(request->folder, species, errors); break;
    }
    // Flushes the summary lines before the status is returned to the caller.
    out.flush();
    return complete ? 0 : 1;
}

bool renderSprites(const std::filesystem::path& folder, std::span<const InsectSpecies> species, std::ostream& out,
                   std::ostream& errors) {
    createFolder(folder);
    bool complete = true;
    for (const InsectSpecies one : species) {
        // The call comes before && complete, so every species is still drawn after an earlier
        // failure.
        complete = renderContactSheet(one, folder / ("sprites-" + fileName(one)), out, errors) && complete;
    }
    return complete;
}

bool renderSpecimens(const std::filesystem::path& folder, std::span<const InsectSpecies> species,
                     std::ostream& errors) {
    createFolder(folder);
    bool complete = true;
    // The same ordering keeps going through the remaining species after a failed sheet.
    for (const InsectSpecies one : species) complete = renderSheet(one, folder / fileName(one), errors) && complete;
    return complete;
}

// The frame size is in points, converted with saturatingCast. The atlas sides fall back to 0 when
// the sheet has no atlas. The byte count is cut down to whole kilobytes.
std::string summaryLine(InsectSpecies species, int frameCount, const SpriteSheet& sheet) {
    const auto& atlas = sheet.atlas();
    return std::string(rawValue(species)) + ": " + std::to_string(frameCount) + " frames of " +
           std::to_string(saturatingCast<long long>(sheet.frameSize().width)) + "\u00D7" +
           std::to_string(saturatingCast<long long>(sheet.frameSize().height)) + " pt, atlas " +
           std::to_string(atlas ? atlas->width() : 0) + "\u00D7" + std::to_string(atlas ? atlas->height() : 0) +
           " px, " + std::to_string(sheet.byteCount() / 1024) + " KB";
}

} // namespace grubin::DebugSnapshots
