/*
 * Maps a ball label to its marker colour by trying patterns in a fixed order, after trimming
 * blanks at both ends; what matches nothing is grey.
 */
#include "scoreboard/ball_fill.h"

#include "design/cx_colors.h"

namespace tovlin {

namespace {

// Spaces and tabs only: a newline is part of the label.
QStringView trimSpacesAndTabs(QStringView s) {
  auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (!s.isEmpty() && blank(s.front())) s = s.mid(1);
  while (!s.isEmpty() && blank(s.back())) s.chop(1);
  return s;
}

}  // namespace

QColor cxBallFill(const QString& label) {
  // The view borrows the characters of label, which outlives this call.
  const QStringView l = trimSpacesAndTabs(label);
  if (l == u"4") return CXColors::ballBlue;
  if (l == u"6") return CXColors::ballPurple;
  if (l == u"W" || l.startsWith(u"W+")) return CXColors::red;
  // Must follow the wicket test: "W+1LB" also ends in "B" but has to be red.
  if (l == u"Wd" || l.startsWith(u"Wd+") || l == u"Nb" || l.startsWith(u"Nb+") || l.endsWith(u"LB") || l.endsWith(u"B"))
    return CXColors::ballBrown;
  return CXColors::ballGrey;
}

}  // namespace tovlin
