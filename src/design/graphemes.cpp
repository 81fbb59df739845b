/*
 * Walks Unicode grapheme boundaries, whose positions are UTF-16 indexes.
 */
#include "design/graphemes.h"

#include <QTextBoundaryFinder>

namespace tovlin {

qsizetype graphemeCount(const QString& text) {
  if (text.isEmpty()) return 0;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() != -1) ++count;
  return count;
}

QString graphemePrefix(const QString& text, qsizetype count) {
  if (count <= 0) return {};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype end = 0;
  // The last boundary reached is kept, so a cut never splits a cluster: for a flag emoji followed
  // by "A", count 1 gives end 4.
  for (qsizetype i = 0; i < count; ++i) {
    const qsizetype next = finder.toNextBoundary();
    if (next == -1) break;
    end = next;
  }
  return text.left(end);
}

}  // namespace tovlin
