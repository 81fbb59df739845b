#pragma once
// The super-over lines (or notes) under a main score, in a fixed width.

#include "design/color.h"
#include "scoreboard/super_over_row.h"
#include "ui/geometry.h"
#include "ui/view.h"

#include <QList>

namespace tovlin {

struct SuperOverBlock {
  QList<SuperOverRow> rows;
  ui::HAlign alignment = ui::HAlign::Center;
  ui::DynamicColor textColor;
  qreal layoutWidth = 0;

  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
