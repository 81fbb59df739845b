#include "match/reference_instant.h"

#include <cmath>

namespace tovlin {

QDateTime ReferenceInstant::referenceDate() {
  return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

ReferenceInstant ReferenceInstant::fromDateTime(const QDateTime& t) {
  return {double(referenceDate().msecsTo(t)) / 1000.0};
}

QDateTime ReferenceInstant::toDateTime() const {
  const double ms = secondsSinceReferenceDate * 1000.0;
  // Far beyond any real date; also keeps the integer conversion defined.
  if (!std::isfinite(ms) || std::abs(ms) > 1e17) return {};
  return referenceDate().addMSecs(qint64(std::llround(ms)));
}

}  // namespace tovlin
