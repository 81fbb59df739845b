#include "card/match_note.h"

#include "core/ascii.h"
#include "design/hundred_format.h"

namespace tovlin {

namespace {

// Base-10 with an optional sign, like the backend writes its numbers.
std::optional<qint64> integer(const QString& text) {
  bool ok = false;
  const qint64 v = text.toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(v) : std::nullopt;
}

QString twoDecimals(double v) { return QString::asprintf("%.2f", v); }

// The length of a leading team word and the spaces after it ("IND need …"), 0 when there is none.
qsizetype leadingTeamWord(QStringView t) {
  if (t.isEmpty() || !ascii::isUpper(t[0])) return 0;
  const qsizetype word = ascii::runEnd(t, 1, [](QChar c) { return ascii::isUpper(c) || c == u'-'; });
  const qsizetype end = ascii::runEnd(t, word, ascii::isSpace);
  return end > word ? end : 0;
}

// The first "<runs> off <balls>" in `t`: both numbers' digits.
std::optional<std::pair<QString, QString>> runsOffBalls(QStringView t) {
  for (qsizetype i = 0; i < t.size();) {
    const qsizetype runsEnd = ascii::runEnd(t, i, ascii::isDigit);
    if (runsEnd == i) {
      ++i;
      continue;
    }
    const qsizetype offAt = ascii::runEnd(t, runsEnd, ascii::isSpace);
    const qsizetype ballsAt = ascii::runEnd(t, offAt + 3, ascii::isSpace);
    if (offAt > runsEnd && t.mid(offAt, 3) == u"off" && ballsAt > offAt + 3) {
      const qsizetype ballsEnd = ascii::runEnd(t, ballsAt, ascii::isDigit);
      if (ballsEnd > ballsAt) return std::pair{t.mid(i, runsEnd - i).toString(), t.mid(ballsAt, ballsEnd - ballsAt).toString()};
    }
    i = runsEnd;  // a later start inside the same digits meets the same text after them
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> computeCurrentRunRate(const FenwaPropsBridge& p) {
  // Two absent codes count as equal: the local side then bats.
  const bool localBats = p.battingTeamCode == p.localteamCode;
  const QString score = (localBats ? p.localteamScore : p.visitorteamScore).value_or(QString());
  QString overs = (localBats ? p.localteamOvers : p.visitorteamOvers).value_or(QString());

  const auto runs = integer(score.section(u'/', 0, 0));
  if (!runs || *runs == 0) return std::nullopt;

  overs.remove(u'(').remove(u')');
  const QStringList pieces = overs.trimmed().split(u'.', Qt::SkipEmptyParts);
  const qint64 whole = pieces.size() > 0 ? integer(pieces[0]).value_or(0) : 0;
  const qint64 balls = pieces.size() > 1 ? integer(pieces[1]).value_or(0) : 0;
  // In the hundred-ball format the backend counts balls, not overs.
  const double value = laIsHundredType(p.matchType) ? whole / 6.0 : whole + balls / 6.0;
  if (!(value > 0)) return std::nullopt;
  return twoDecimals(static_cast<double>(*runs) / value);
}

MatchNoteLines computeMatchNoteLines(const FenwaPropsBridge& p) {
  const QString status = p.status.value_or(QStringLiteral("NS"));
  if (status == u"1st Innings") {
    MatchNoteLines lines;
    if (p.overLeftText) {
      lines.primary = *p.overLeftText;
    } else {
      const QString c = p.battingFirstTeamCode.value_or(p.battingTeamCode.value_or(QString()));
      lines.primary = c.isEmpty() ? QStringLiteral("Toss") : QStringLiteral("Toss: ") + c;
    }
    if (const auto rr = computeCurrentRunRate(p)) lines.secondary = QStringLiteral("RR: ") + *rr;
    return lines;
  }
  if (status == u"2nd Innings") {
    const QString t = p.matchSituation.value_or(p.overLeftText.value_or(QString()));

    MatchNoteLines lines;
    lines.isChase = true;
    QString primary = t;
    primary.remove(0, leadingTeamWord(t));
    primary.replace(QStringLiteral(" balls"), QString()).replace(QStringLiteral(" ball"), QString());
    if (!primary.isEmpty()) primary[0] = primary[0].toUpper();
    lines.primary = primary;

    if (const auto need = runsOffBalls(t)) {
      const auto runs = integer(need->first), balls = integer(need->second);
      if (runs && balls && *balls >= 1) lines.secondary = QStringLiteral("RRR: ") + twoDecimals(*runs / (*balls / 6.0));
    }
    return lines;
  }
  return {};
}

}  // namespace tovlin
