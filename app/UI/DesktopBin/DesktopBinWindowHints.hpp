#pragma once

class QWidget;

namespace grubin {

/// The window states a desktop-bin window asks the window manager for.
inline constexpr const char* desktopBinWindowStates[] = {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY",
                                                        "_NET_WM_STATE_SKIP_TASKBAR",
                                                        "_NET_WM_STATE_SKIP_PAGER"};

/// Writes the desktop-bin states into the window's `_NET_WM_STATE` and puts it on every desktop
/// (`_NET_WM_DESKTOP` 0xFFFFFFFF), on Qt's own X connection so the writes come before Qt maps
/// the window. Meant for a window that is not mapped: a window manager reads both when the
/// window is mapped, and Qt merges its own states into the ones it finds. Does nothing outside
/// X11.
void requestDesktopBinWindowStates(QWidget& window);

} // namespace grubin
