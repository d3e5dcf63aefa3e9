#pragma once

#include <QIcon>

namespace grubin {

/// The program's icon drawn at the sizes windows and the sidebar show, for a desktop whose icon
/// theme does not have it installed.
QIcon drawnApplicationIcon();

/// Gives the program's windows its icon: the installed one, else the drawn one.
void installApplicationWindowIcon();

} // namespace grubin
