#pragma once
// The window-manager hints of a desktop widget that Qt's flags do not cover:
// kept out of the taskbar and the pager. No-ops off X11.

#include <QWindow>

namespace tovlin::x11 {

// Adds _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER before the window is mapped.
void skipTaskbarAndPager(WId window);

}  // namespace tovlin::x11
