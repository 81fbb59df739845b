#pragma once
// A damped spring described the way designers give it: response (the period of
// the undamped oscillation, seconds) and damping fraction (1 = critically damped).

#include <QtGlobal>

namespace tovlin::ui {

struct Spring {
  qreal response = 0.55;
  qreal dampingFraction = 0.825;

  // Position and velocity `t` seconds after starting at `from` with velocity `v0`
  // towards `to`. Closed form, so a frame drop never changes the path.
  struct State { qreal value; qreal velocity; };
  State at(qreal from, qreal to, qreal v0, qreal t) const;
  // True once the motion is within `epsilon` of rest at `to`.
  bool settled(const State& s, qreal to, qreal epsilon = 1e-3) const;

  bool operator==(const Spring&) const = default;
};

}  // namespace tovlin::ui
