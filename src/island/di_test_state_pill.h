#pragma once
// The closed notch's right wing during a multi-day match: a state word over its number.

#include "ui/view.h"

#include <QString>

namespace tovlin {

struct DITestStatePill {
  QString word;    // shown in capitals
  QString number;

  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
