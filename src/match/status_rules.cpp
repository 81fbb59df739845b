/*
 * Sorts free-form status and format texts by lower-casing them and looking for marker words. The
 * break test and the badge share the same markers, so a status accepted by the first gets a fixed
 * label from the second.
 */
#include "match/status_rules.h"

#include <QList>

#include <algorithm>

namespace tovlin {

namespace {

bool containsAny(const QString& text, std::initializer_list<const char*> markers) {
  for (const char* marker : markers)
    if (text.contains(QLatin1StringView(marker))) return true;
  return false;
}

}  // namespace

bool cxIsBreakStatus(const QString& status) {
  // Content, not exact text: any status holding "tea" counts, "team" included.
  return containsAny(status.toLower(), {"stump", "lunch", "tea", "innings break", "drinks", "bad light"});
}

QString cxBreakBadge(const QString& status) {
  const QString s = status.toLower();
  if (s.contains(QLatin1StringView("stump"))) {
    // Any decimal digit counts, not only ASCII ones.
    const QList<uint> points = status.toUcs4();
    const auto digit = [](uint p) { return QChar::isDigit(char32_t(p)); };
    const auto first = std::find_if(points.begin(), points.end(), digit);
    if (first == points.end()) return QStringLiteral("Stumps");
    const auto end = std::find_if_not(first, points.end(), digit);
    return QStringLiteral("Stumps, Day ") + QString::fromUcs4(reinterpret_cast<const char32_t*>(&*first), end - first);
  }
  // The first marker found wins, so a status naming both lunch and tea is shown as "Lunch".
  static const std::pair<const char*, const char*> badges[] = {
      {"lunch", "Lunch"}, {"tea", "Tea"}, {"innings break", "Innings Break"}, {"drinks", "Drinks"}, {"bad light", "Bad Light"}};
  for (const auto& [marker, badge] : badges)
    if (s.contains(QLatin1StringView(marker))) return QString::fromLatin1(badge);
  return status;
}

// An absent type is read as empty text, which holds none of the markers and gives false.
bool cxIsMultiInnings(const std::optional<QString>& matchType) {
  return containsAny(matchType.value_or(QString()).toLower(), {"test", "first", "4day", "5day"});
}

}  // namespace tovlin
