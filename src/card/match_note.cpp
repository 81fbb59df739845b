#include "card/match_note.h"

#include "design/hundred_format.h"

#include <QRegularExpression>

namespace tovlin {

namespace {

// Base-10 with an optional sign, like the backend writes its numbers.
std::optional<qint64> integer(const QString& text) {
  bool ok = false;
  const qint64 v = text.toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(v) : std::nullopt;
}

QString twoDecimals(double v) { return QString::asprintf("%.2f", v); }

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
    static const QRegularExpression teamWord(QStringLiteral("^[A-Z][A-Z\\-]*\\s+"));
    static const QRegularExpression needOff(QStringLiteral("([0-9]+)\\s+off\\s+([0-9]+)"));
    static const QRegularExpression nonDigit(QStringLiteral("[^0-9]"));
    const QString t = p.matchSituation.value_or(p.overLeftText.value_or(QString()));

    MatchNoteLines lines;
    lines.isChase = true;
    QString primary = t;
    primary.remove(teamWord);  // anchored: at most the first word
    primary.replace(QStringLiteral(" balls"), QString()).replace(QStringLiteral(" ball"), QString());
    if (!primary.isEmpty()) primary[0] = primary[0].toUpper();
    lines.primary = primary;

    const auto m = needOff.match(t);
    if (m.hasMatch()) {
      QList<qint64> numbers;
      for (const QString& piece : m.captured(0).split(nonDigit, Qt::SkipEmptyParts))
        if (const auto n = integer(piece)) numbers << *n;
      if (numbers.size() >= 2 && numbers[1] >= 1)
        lines.secondary = QStringLiteral("RRR: ") + twoDecimals(numbers[0] / (numbers[1] / 6.0));
    }
    return lines;
  }
  return {};
}

}  // namespace tovlin
