#include "design/team_code.h"

#include <QRegularExpression>

namespace tovlin {

QString laStripW(const QString& code) {
  const QString upper = code.toUpper();
  // Lazy letters: a U right before the digits is the optional U, so "INDU19" is "IND".
  // Any decimal digit counts; the letters stay ASCII.
  static const QRegularExpression ageGroup(QStringLiteral("^([A-Z]{2,4}?)U?\\d{1,2}$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
  if (const auto m = ageGroup.match(upper); m.hasMatch()) return m.captured(1);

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
