/*
 * Evaluates a damped spring directly at a given time and tests whether it has come to rest. No
 * state is kept between calls, so a caller passes the same start values with a growing time and
 * hands the result to the rest test.
 */
#include "ui/spring.h"

#include <cmath>

namespace tovlin::ui {

Spring::State Spring::at(qreal from, qreal to, qreal v0, qreal t) const {
  const qreal period = this->response > 1e-4 ? this->response : 1e-4;
  const qreal zeta = dampingFraction < 0 ? 0 : dampingFraction;
  const qreal w0 = 2 * M_PI / period;  // natural angular frequency
  const qreal x0 = from - to;            // displacement from rest
  if (t <= 0) return {from, v0};
  qreal x, v;
  // Each damping range has its own formula, since the underdamped and overdamped ones would both
  // divide by zero at exactly 1.
  if (zeta < 1) {
    const qreal wd = w0 * std::sqrt(1 - zeta * zeta);
    const qreal a = x0, b = (v0 + zeta * w0 * x0) / wd;
    const qreal e = std::exp(-zeta * w0 * t);
    const qreal c = std::cos(wd * t), s = std::sin(wd * t);
    x = e * (a * c + b * s);
    v = e * ((-zeta * w0) * (a * c + b * s) + (-a * wd * s + b * wd * c));
  } else if (zeta == 1) {
    const qreal b = v0 + w0 * x0;
    const qreal e = std::exp(-w0 * t);
    x = e * (x0 + b * t);
    v = e * (b - w0 * (x0 + b * t));
  } else {
    const qreal r = std::sqrt(zeta * zeta - 1);
    const qreal r1 = w0 * (-zeta + r), r2 = w0 * (-zeta - r);
    // These weights make the two decaying terms add up to x0 and their slopes to v0 at time zero.
    const qreal c2 = (v0 - r1 * x0) / (r2 - r1), c1 = x0 - c2;
    x = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    v = c1 * r1 * std::exp(r1 * t) + c2 * r2 * std::exp(r2 * t);
  }
  return {to + x, v};
}

// Both tests are needed: a swinging spring passes through its target at speed. With the default
// epsilon, speed must be below 0.01.
bool Spring::settled(const State& s, qreal to, qreal epsilon) const {
  return std::abs(s.value - to) < epsilon && std::abs(s.velocity) < epsilon * 10;
}

}  // namespace tovlin::ui
