#pragma once

#include <QStringList>

#include <optional>

namespace grubin {

/// Runs a render mode when the arguments ask for one; its exit code, else nothing.
std::optional<int> runRenderMode(const QStringList& arguments);

} // namespace grubin
