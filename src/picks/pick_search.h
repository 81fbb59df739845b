#pragma once
// The search of the picks window: the query trimmed of spaces and tabs (line
// breaks and other white space stay), and a case-insensitive, locale-aware
// "contains" in which accents still matter.

#include <QLocale>
#include <QString>

namespace tovlin {

class PickSearch {
 public:
  explicit PickSearch(const QString& query = {}, const QLocale& locale = QLocale());

  // Spaces and tabs removed from both ends, nothing else.
  static QString trimmedQuery(const QString& query);

  const QString& q() const { return q_; }
  bool searching() const { return !q_.isEmpty(); }
  // Whether `text` contains the trimmed query.
  bool matches(const QString& text) const;

 private:
  QString fold(const QString& text) const;

  QLocale locale_;
  QString q_;
  QString foldedQ_;
};

}  // namespace tovlin
