#include "design/team_code.h"

#include "core/ascii.h"

#include <QList>

namespace tovlin {

namespace {

// One or two decimal digits of any script.
bool oneOrTwoDigits(QStringView s) {
  const QList<uint> points = s.toUcs4();
  if (points.isEmpty() || points.size() > 2) return false;
  for (uint p : points) {
    if (!QChar::isDigit(char32_t(p))) return false;
  }
  return true;
}

}  // namespace

QString laStripW(const QString& code) {
  const QString upper = code.toUpper();
  // An age group: 2–4 ASCII letters, an optional U, one or two digits. Fewest
  // letters first: a U right before the digits is the optional U, so "INDU19" is "IND".
  const qsizetype letters = ascii::runEnd(upper, 0, ascii::isUpper);
  for (qsizetype n = 2; n <= qMin<qsizetype>(letters, 4); ++n) {
    const QStringView rest = QStringView(upper).mid(n);
    if ((rest.startsWith(u'U') && oneOrTwoDigits(rest.mid(1))) || oneOrTwoDigits(rest)) return upper.left(n);
  }

  static const QLatin1StringView suffixes[] = {
      QLatin1StringView("-WOMEN"), QLatin1StringView(" WOMEN"), QLatin1StringView("-U19"), QLatin1StringView(" U19"),
      QLatin1StringView("-19"),    QLatin1StringView(" 19"),    QLatin1StringView("-W"),   QLatin1StringView(" W"),
      QLatin1StringView("-A"),     QLatin1StringView(" A")};
  for (const auto& suffix : suffixes) {
    if (upper.endsWith(suffix)) return code.left(code.size() - suffix.size());
  }
  return code;
}

}  // namespace tovlin
