#pragma once
// How a view with an id enters and leaves the tree: fading, scaling from an
// anchor, or both. `progress` runs from 0 (absent) to 1 (fully present).

#include "ui/geometry.h"
#include "ui/spring.h"

namespace tovlin::ui {

struct Transition {
  bool fades = false;
  bool scales = false;
  qreal scaleFrom = 1;
  UnitPoint anchor = UnitPoint::center();
  Spring spring{0.35, 1.0};

  static Transition opacity() { Transition t; t.fades = true; return t; }
  static Transition scale(qreal from, UnitPoint anchor = UnitPoint::center()) {
    Transition t; t.scales = true; t.scaleFrom = from; t.anchor = anchor; return t;
  }
  Transition combined(const Transition& o) const {
    Transition t = *this;
    t.fades = fades || o.fades;
    if (o.scales) { t.scales = true; t.scaleFrom = o.scaleFrom; t.anchor = o.anchor; }
    return t;
  }
  Transition animation(Spring s) const { Transition t = *this; t.spring = s; return t; }
  bool isIdentity() const { return !fades && !scales; }
  bool operator==(const Transition&) const = default;
};

}  // namespace tovlin::ui
