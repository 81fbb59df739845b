/*
 * Folds case and drops separators before an exact comparison, so "The Hundred" and "100-ball"
 * match but "hundreds" does not.
 */
#include "design/hundred_format.h"

namespace tovlin {

bool laIsHundredType(const std::optional<QString>& matchType) {
  if (!matchType) return false;
  QString t = matchType->toLower();
  t.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char('_'));
  return t == QLatin1StringView("thehundred") || t == QLatin1StringView("100ball") || t == QLatin1StringView("hundred");
}

}  // namespace tovlin
