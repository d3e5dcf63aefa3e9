#pragma once

#include <functional>
#include <memory>

#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Context.hpp"

namespace grubin {

/// A still picture of the effect, gourd and tool art: a fresh transparent bitmap of `points` ×
/// `scale` pixels (each side rounded to whole pixels), drawn in points with the origin at the
/// bottom-left corner and y up, then shared. None when the size gives no bitmap (not finite, not
/// positive, too large) or memory runs out.
std::shared_ptr<const Bitmap> drawArtImage(Size points, double scale, const std::function<void(Context&)>& draw);

} // namespace grubin
