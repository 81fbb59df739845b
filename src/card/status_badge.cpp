/*
 * Derives the status row's texts from a match record, its precomputed facts and a clock, keeping
 * no state of its own. The badge is picked by tests in order of precedence, with live as what
 * remains when none of them matches. The time text is a local start time or the age of the fetched
 * data, and that age goes through the unit formatter at the end.
 */
#include "card/status_badge.h"

#include "design/cx_colors.h"
#include "match/start_time.h"
#include "match/status_rules.h"

namespace tovlin {

std::optional<BadgeData> cxBadge(const FenwaPropsBridge& p, const FenwaCardFacts& f, CardMode mode,
                                 const CardPalette& palette) {
  // `finished` outranks `preGame`: a match with both set still gets its completion badge.
  if (!f.finished && f.preGame) return std::nullopt;
  if (f.finished) {
    const QString text = mode == CardMode::widget && p.finishedDateText ? *p.finishedDateText
                                                                         : QStringLiteral("Completed");
    return BadgeData{text, palette.primary, false};
  }
  if (cxIsBreakStatus(f.status)) return BadgeData{cxBreakBadge(f.status), palette.label2, false};
  if (f.delayed)
    return BadgeData{f.status == u"Rain Delay" ? QStringLiteral("Rain Stops Play") : QStringLiteral("Delayed"),
                     CXColors::delayOrange, false};
  return BadgeData{QStringLiteral("LIVE"), CXColors::red, true};
}

QString cxMatchLabel(const FenwaPropsBridge& p) {
  QString label = p.matchLabel.value_or(QStringLiteral("Match"));
  if (p.testDaySession && !p.testDaySession->isEmpty()) label += QStringLiteral(" \u2022 ") + *p.testDaySession;
  return label;
}

std::optional<StatusTimeText> cxStatusTimeText(const FenwaPropsBridge& p, const FenwaCardFacts& f,
                                               const LocalTimeContext& ctx) {
  // A start time that cannot be formatted falls through to the data's age.
  if (!f.finished && f.preGame && p.startingAtRaw)
    if (const auto start = formatLocalStartTime(*p.startingAtRaw, ctx)) return StatusTimeText{*start, false};
  if (!p.dataFetchedAt) return std::nullopt;
  const QDateTime fetched = p.dataFetchedAt->toDateTime();
  if (!fetched.isValid()) return std::nullopt;
  return StatusTimeText{cxElapsedText(fetched.secsTo(ctx.now)), true};
}

// Units are cut by integer division, not rounded: 3599 seconds give "59 min", 3600 give "1 hr" and
// 172799 give "1 d".
QString cxElapsedText(qint64 seconds) {
  // A clock slightly behind the backend's reads as just now, not as a negative age.
  if (seconds < 10) return QStringLiteral("now");
  if (seconds < 60) return QStringLiteral("%1 sec").arg(seconds);
  if (seconds < 3600) return QStringLiteral("%1 min").arg(seconds / 60);
  if (seconds < 86400) return QStringLiteral("%1 hr").arg(seconds / 3600);
  return QStringLiteral("%1 d").arg(seconds / 86400);
}

}  // namespace tovlin
