#include "match/start_time.h"

#include <QRegularExpression>

namespace tovlin {

QDateTime parseInternetDateTime(const QString& raw) {
  // Full date, time and zone designator are required; fractional seconds are optional.
  static const QRegularExpression re(QStringLiteral(
      "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(?:(Z)|([+-])(\\d{2}):?(\\d{2}))$"));
  const auto m = re.match(raw);
  if (!m.hasMatch()) return {};
  auto n = [&](int group) { return m.capturedView(group).toInt(); };
  const QDate date(n(1), n(2), n(3));
  const QTime time(n(4), n(5), n(6));
  if (!date.isValid() || !time.isValid()) return {};
  int offsetSeconds = 0;
  if (m.capturedView(8).isEmpty()) {
    if (n(10) > 23 || n(11) > 59) return {};
    offsetSeconds = (n(10) * 3600 + n(11) * 60) * (m.capturedView(9) == u"-" ? -1 : 1);
  }
  QDateTime t(date, time, Qt::OffsetFromUTC, offsetSeconds);
  if (const QStringView fraction = m.capturedView(7); !fraction.isEmpty()) {
    t = t.addMSecs(QStringView(fraction.left(3)).toString().leftJustified(3, QLatin1Char('0')).toInt());
  }
  return t.toUTC();
}

std::optional<QString> formatLocalStartTime(const QString& raw, const LocalTimeContext& ctx) {
  const QDateTime start = parseInternetDateTime(raw);
  if (!start.isValid()) return std::nullopt;
  const QDateTime local = start.toTimeZone(ctx.zone);
  const QDate today = ctx.now.toTimeZone(ctx.zone).date();
  QString pattern;
  if (local.date() == today) pattern = QStringLiteral("'Today,' h:mm Ap");
  else if (local.date() == today.addDays(1)) pattern = QStringLiteral("'Tomorrow,' h:mm Ap");
  else pattern = QStringLiteral("ddd, MMM d, h:mm Ap");
  return ctx.locale.toString(local, pattern);
}

}  // namespace tovlin
