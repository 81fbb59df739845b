#pragma once
// The clock, zone and locale local-time texts are written for. Unset, it is
// the system's at the moment of the read; tests and the render tool fix it.

#include "match/local_time_context.h"

namespace tovlin {

struct LocalTimeContextKey {
  using Value = LocalTimeContext;
  static Value defaultValue() { return LocalTimeContext::current(); }
};

}  // namespace tovlin
