/*
 * Turns Qt's arguments into strings in the local encoding, then tries the debug snapshots and then
 * the asset renderer; the first that answers gives the exit status.
 */
#include "Shell/RenderModes.hpp"

#include <iostream>
#include <string>
#include <vector>

#include "Shell/AssetRenderer.hpp"
#include "Shell/DebugSnapshots.hpp"

namespace grubin {

std::optional<int> runRenderMode(const QStringList& arguments) {
    std::vector<std::string> list;
    list.reserve(static_cast<std::size_t>(arguments.size()));
    // Paths in the file system's own encoding.
    for (const QString& argument : arguments) list.push_back(argument.toLocal8Bit().toStdString());
    if (auto status = DebugSnapshots::runIfRequested(list, std::cout, std::cerr)) return status;
    return AssetRenderer::runIfRequested(list, std::cerr);
}

} // namespace grubin
