#include "picks/pick_search.h"

namespace tovlin {

namespace {

bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

}  // namespace

PickSearch::PickSearch(const QString& query, const QLocale& locale)
    : locale_(locale), q_(trimmedQuery(query)), foldedQ_(fold(q_)) {}

QString PickSearch::trimmedQuery(const QString& query) {
  qsizetype begin = 0;
  qsizetype end = query.size();
  while (begin < end && isSpaceOrTab(query[begin])) ++begin;
  while (end > begin && isSpaceOrTab(query[end - 1])) --end;
  return query.mid(begin, end - begin);
}

bool PickSearch::matches(const QString& text) const { return fold(text).contains(foldedQ_); }

// Composed and decomposed accents compare equal; case follows the locale's
// rules (a Turkish dotted capital I lowers to a plain i only in Turkish).
QString PickSearch::fold(const QString& text) const {
  return locale_.toLower(text.normalized(QString::NormalizationForm_C));
}

}  // namespace tovlin
