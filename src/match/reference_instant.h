#pragma once
// An instant as seconds since 2001-01-01T00:00:00Z, the form the program's own
// records carry in JSON. Kept as the number itself so it round-trips exactly.

#include <QDateTime>

namespace tovlin {

struct ReferenceInstant {
  double secondsSinceReferenceDate = 0;

  static QDateTime referenceDate();  // 2001-01-01T00:00:00Z
  static ReferenceInstant fromDateTime(const QDateTime& t);
  // UTC, millisecond precision; invalid when the number lies outside QDateTime's range.
  QDateTime toDateTime() const;
  bool operator==(const ReferenceInstant&) const = default;
};

}  // namespace tovlin
