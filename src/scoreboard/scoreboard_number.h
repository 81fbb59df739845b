#pragma once
// A number text (runs, overs) that pops when its value changes. Give it an
// `.id(...)` so the pop is tracked across rebuilds.

#include "design/color.h"
#include "design/typography.h"
#include "ui/view.h"

#include <QString>

namespace tovlin {

struct ScoreboardNumber {
  QString value;
  ui::Font font;
  ui::DynamicColor color;

  // Scales to 1.14 at once on a new value, then springs back (0.28 s, damping 0.65).
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

inline constexpr qreal kScoreboardNumberPopScale = 1.14;

}  // namespace tovlin
