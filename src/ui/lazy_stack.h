#pragma once
// Stacks for long rows in a scroll view (a strip of games, a list).
//
// Each child gets its ideal length along the stack's axis (nothing is shared
// out of a proposed length) and the length proposed across. Only the children
// inside the window a scroll view places (its viewport and a margin) are laid
// out, painted and hit-tested, and the children's sizes are kept from one
// layout to the next while the environment's values, the proposal across and
// the text measurer stay the same: a frame costs what is in view, not what the
// row holds. So a child's size must follow from those alone (no animated
// sizes); a new view tree measures afresh. Baseline alignments centre.

#include "ui/view.h"

namespace tovlin::ui {

View LazyHStack(qreal spacing, VAlign alignment, Views children);
View LazyVStack(qreal spacing, HAlign alignment, Views children);

}  // namespace tovlin::ui
