/*
 * Never runs a render mode: every argument list gives no exit code.
 */
#include "App/Desktop/RenderModes.hpp"

namespace grubin {

std::optional<int> runRenderMode(const QStringList&) { return std::nullopt; }

} // namespace grubin
