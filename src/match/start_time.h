#pragma once

#include "match/local_time_context.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tovlin {

// ISO 8601 internet date-time, with or without fractional seconds; invalid otherwise.
QDateTime parseInternetDateTime(const QString& raw);

// "Today, 7:30 PM", "Tomorrow, 7:30 PM" or "Sat, Mar 8, 7:30 PM" in the
// context's time zone and locale; none when `raw` does not parse.
std::optional<QString> formatLocalStartTime(const QString& raw, const LocalTimeContext& ctx = LocalTimeContext::current());

}  // namespace tovlin
