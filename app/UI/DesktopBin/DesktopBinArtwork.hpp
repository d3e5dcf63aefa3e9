#pragma once

#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/Context.hpp"

namespace grubin::DesktopBinArtwork {

/// The drawn bin's levels: empty, two levels of paper wads, and overflowing with an apple core.
inline constexpr int emptyLevel = 0;
inline constexpr int overflowingLevel = 3;

/// Paints the desktop trash bin, a perforated metal bin seen slightly from above, into the
/// rectangle (0, 0, width, height) of the context's y-up user space. The outline follows the
/// size; holes, line widths and the rubbish are in plain user units, so they grow only with the
/// context's transform. `fullness` picks the rubbish: 0 and below none, 3 and above the full
/// overflow. The picture is the same on every call with the same size and level.
///
/// The stroke colour, line width, cap and join (and at the top level the fill colour) stay as
/// the drawing left them; shadows, clips and transforms are undone. Callers that need their
/// state back save and restore around the call. Any thread, one context per call.
void draw(Context& context, Size size, int fullness);

} // namespace grubin::DesktopBinArtwork
