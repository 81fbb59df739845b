/*
 * Reads the system clock, time zone and locale afresh on every call.
 */
#include "match/local_time_context.h"

namespace tovlin {

LocalTimeContext LocalTimeContext::current() {
  return {QDateTime::currentDateTimeUtc(), QTimeZone::systemTimeZone(), QLocale()};
}

}  // namespace tovlin
