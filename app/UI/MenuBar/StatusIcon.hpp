#pragma once

#include <QColor>
#include <QIcon>

#include <optional>

#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Color.hpp"

namespace grubin {

class Context;

/// The tray icon: a woven basket seen slightly from above, and beside it a badge that tells the
/// state of the house. The pictures are drawn in code in one ink whose opacity alone carries the
/// drawing, then tinted to a colour that reads on the tray.
namespace StatusIcon {

enum class State { quiet, infested, paused, attention };

/// The picture's frame, in points.
inline constexpr double width = 23;
inline constexpr double height = 18;
/// The square sizes, in pixels, the tray may ask for.
inline constexpr int pixelSizes[] = {16, 22, 24, 32, 48, 64};

/// Draws the picture of `state` in opaque black (what is cleared, the weave holes and the
/// exclamation mark, erases to full transparency) into `context`, whose user space is the
/// picture's frame in points: origin at the lower-left corner, y up.
void draw(Context& context, State state);

/// The picture fitted into a square of `side` pixels, centred, tinted with `tint`; none when the
/// side is not one a bitmap may have.
std::optional<Bitmap> render(State state, int side, Color tint);

/// The colour the pictures are tinted with: the desktop palette's text colour, which reads on the
/// panels the tray sits in.
QColor trayInk();

/// The icon of `state`: made on first request, at every size of `pixelSizes`, and kept for the
/// whole run, so asking twice gives the same icon. Main thread only.
const QIcon& image(State state);

} // namespace StatusIcon
} // namespace grubin
