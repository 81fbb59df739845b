#pragma once
// The few X11 calls Qt does not offer: the input shape of a window apart from
// its bounding shape, and whether a compositing manager is running.

#include <QRegion>
#include <QWindow>

namespace tovlin::x11 {

// Whether the application runs on the xcb platform.
bool available();

// Whether a compositing manager owns _NET_WM_CM_S<n> for the X screen of `window`.
bool compositorActive(WId window);

// Input shape of `window` = `region` (device pixels, window coordinates).
// With `bounding`, the bounding shape too (drawn area = region); without, the
// bounding shape is reset to the whole window. Without `flush` the requests
// wait for the next flush of the connection (the frame's own, when it is
// painted right after).
void setShapes(WId window, const QRegion& region, bool bounding, bool flush = true);

}  // namespace tovlin::x11
