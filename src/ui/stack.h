#pragma once
// Stacks and spacers. Empty children are skipped (they take no spacing).
//
// An HStack offered a width subtracts its spacing, then hands out the rest by
// layoutPriority (highest first); within a priority the least flexible child
// (ideal at infinity minus size at zero) is asked first and offered
// remaining ÷ children left. Children may overflow the stack.

#include "ui/view.h"

#include <initializer_list>

namespace tovlin::ui {

inline constexpr qreal DefaultSpacing = 8;

View HStack(qreal spacing, VAlign alignment, Views children);
View HStack(qreal spacing, Views children);
View HStack(Views children);
View VStack(qreal spacing, HAlign alignment, Views children);
View VStack(qreal spacing, Views children);
View VStack(Views children);
// Children on top of each other, later ones in front; its size is the union.
View ZStack(Alignment alignment, Views children);
View ZStack(Views children);

// Flexible space along the enclosing stack's axis (both axes elsewhere).
View Spacer(qreal minLength = DefaultSpacing);

}  // namespace tovlin::ui
