#pragma once

#include <QStringList>

#include <optional>

namespace grubin {

/// The developer render modes, tried before anything else starts: the exit code when the
/// arguments (program path first) ask for one, else nothing. They make no window and need no
/// display.
std::optional<int> runRenderMode(const QStringList& arguments);

} // namespace grubin
