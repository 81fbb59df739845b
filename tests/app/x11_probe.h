#pragma once
// Reads back what the X server holds for a window, for window tests.

#include <QRegion>
#include <QWindow>

namespace tovlin::test {

QRegion inputShape(WId window);
QRegion boundingShape(WId window);
bool overrideRedirect(WId window);

// Owns _NET_WM_CM_S0 as a compositor would, until released.
WId claimCompositor();
void releaseCompositor(WId owner);

}  // namespace tovlin::test
