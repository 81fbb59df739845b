#pragma once
// Time as the simulator sees it, so tests can drive it without sleeping.

#include <QDateTime>

#include <functional>

namespace tovlin::server {

// Milliseconds since 1970-01-01T00:00:00Z.
using Clock = std::function<qint64()>;

inline Clock systemClock() {
  return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

}  // namespace tovlin::server
