#pragma once
// ASCII character classes for the hand-written matchers of codes, names and
// times: the app links no regular-expression engine of its own use.

#include <QChar>
#include <QStringView>

namespace tovlin::ascii {

constexpr bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
constexpr bool isUpper(QChar c) { return c >= u'A' && c <= u'Z'; }
constexpr bool isLetterOrDigit(QChar c) { return isDigit(c) || isUpper(c) || (c >= u'a' && c <= u'z'); }
// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool isSpace(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The end of the run of characters from `from` that `in` accepts.
template <typename Class>
constexpr qsizetype runEnd(QStringView s, qsizetype from, Class in) {
  while (from < s.size() && in(s[from])) ++from;
  return from;
}

}  // namespace tovlin::ascii
