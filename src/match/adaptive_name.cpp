/*
 * Shortens a name by trying ever shorter forms and taking the first that fits, cutting letters
 * only when none does.
 */
#include "match/adaptive_name.h"

#include "design/graphemes.h"

#include <QStringList>

#include <algorithm>

namespace tovlin {

namespace {

QString initial(const QString& word) { return graphemePrefix(word, 1).toUpper(); }

// Budget 6 keeps five characters plus the dots; a budget of 1 or less still keeps one.
QString truncated(const QString& word, int budget) {
  return graphemePrefix(word, std::max(1, budget - 1)) + QStringLiteral("...");
}

}  // namespace

QString cxAdaptiveName(const QString& name, int budget) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return {};
  const QStringList pieces = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  auto fits = [budget](const QString& s) { return graphemeCount(s) <= budget; };
  if (pieces.size() >= 2) {
    const QString& first = pieces.first();
    const QString& last = pieces.last();
    // Order is preference. Middle names go first: "Ann Mary Lee" with budget 6 gives "A. Lee".
    const QString candidates[] = {trimmed, initial(first) + QStringLiteral(". ") + last, last,
                                  first + QLatin1Char(' ') + initial(last) + QLatin1Char('.'), first};
    for (const QString& c : candidates)
      if (fits(c)) return c;
    return truncated(first, budget);
  }
  return fits(pieces.first()) ? pieces.first() : truncated(pieces.first(), budget);
}

}  // namespace tovlin
