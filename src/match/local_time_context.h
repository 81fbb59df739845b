#pragma once
// The clock, time zone and locale the local-time texts are written for.
// Tests pass a fixed one; the app uses current().

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace tovlin {

struct LocalTimeContext {
  QDateTime now;  // the current instant
  QTimeZone zone;
  QLocale locale;

  static LocalTimeContext current();  // system clock, time zone and locale
};

}  // namespace tovlin
