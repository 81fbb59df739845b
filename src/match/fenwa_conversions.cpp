/*
 * Copies the decoded match record into the two live-activity records, filling defaults where the
 * target field can't be absent. Constant facts go to the attributes and changing ones to the
 * content state; both start from the same record, so their team codes agree.
 */
#include "match/fenwa_conversions.h"

#include "match/start_time.h"

namespace tovlin {

namespace {

// Keeps absent and empty apart: no list stays absent, and an empty list stays an empty list.
std::optional<QList<FenwaLiveActivityAttributes::SuperOverScoreLine>> scoreLines(
    const std::optional<QList<FenwaPropsBridge::SuperOverLine>>& lines) {
  if (!lines) return std::nullopt;
  QList<FenwaLiveActivityAttributes::SuperOverScoreLine> out;
  out.reserve(lines->size());
  for (const auto& l : *lines) out.append({l.score, l.overs});
  return out;
}

}  // namespace

QString fenwaStatus(const FenwaPropsBridge& p) { return p.status.value_or(QStringLiteral("NS")); }

FenwaLiveActivityAttributes fenwaAttributes(const FenwaPropsBridge& p) {
  FenwaLiveActivityAttributes a;
  a.fixtureId = p.fixtureId.value_or(0);
  a.localteamCode = p.localteamCode.value_or(QString());
  a.visitorteamCode = p.visitorteamCode.value_or(QString());
  // The name falls back to the code set just above, default included, so the codes have to be
  // assigned first. With neither sent, the name is empty.
  a.localteamName = p.localteamName.value_or(a.localteamCode);
  a.visitorteamName = p.visitorteamName.value_or(a.visitorteamCode);
  a.matchLabel = p.matchLabel.value_or(QStringLiteral("Match"));
  a.localteamImagePath = p.localteamImagePath;
  a.visitorteamImagePath = p.visitorteamImagePath;
  a.scheduledStartAt = p.startingAtRaw;
  return a;
}

FenwaLiveActivityAttributes::ContentState fenwaState(const FenwaPropsBridge& p, const LocalTimeContext& ctx) {
  FenwaLiveActivityAttributes::ContentState s;
  s.status = fenwaStatus(p);
  s.localteamScore = p.localteamScore;
  s.localteamOvers = p.localteamOvers;
  s.visitorteamScore = p.visitorteamScore;
  s.visitorteamOvers = p.visitorteamOvers;
  s.matchSituation = p.matchSituation;
  s.overLeftText = p.overLeftText;
  s.preGameCenterText = p.preGameCenterText;
  // A footer that was sent wins even when empty. The start time is formatted only when the footer
  // is absent and a raw start exists; otherwise the field stays absent.
  if (p.preGameFooterText) s.preGameFooterText = p.preGameFooterText;
  else if (p.startingAtRaw) s.preGameFooterText = formatLocalStartTime(*p.startingAtRaw, ctx);
  s.battingTeamCode = p.battingTeamCode;
  s.battingFirstTeamCode = p.battingFirstTeamCode;
  s.localteamSuperOverLines = scoreLines(p.localteamSuperOverLines);
  s.visitorteamSuperOverLines = scoreLines(p.visitorteamSuperOverLines);
  s.isSuperOverInProgress = p.isSuperOverInProgress;
  s.resultNote = p.resultNote;
  s.manOfMatchName = p.manOfMatchName;
  s.manOfMatchImagePath = p.manOfMatchImagePath;
  s.winnerTeamCode = p.winnerTeamCode;
  // This stamp takes part in the state's equality and hash, so converting one record under two
  // different clocks can give unequal states. A fixed ctx makes the result repeatable.
  s.lastUpdated = ReferenceInstant::fromDateTime(ctx.now);
  // These three fields aren't optional in the state, so "not sent" and "nothing bowled yet" look
  // alike from here on.
  s.currentOverBallLabels = p.currentOverBallLabels.value_or(QList<QString>());
  s.currentOverRuns = p.currentOverRuns.value_or(0);
  s.currentOverWickets = p.currentOverWickets.value_or(0);
  s.activeMomentKind = p.activeMomentKind;
  s.activeMomentTitle = p.activeMomentTitle;
  s.activeMomentSubtitle = p.activeMomentSubtitle;
  s.activeMomentWinnerTeamCode = p.activeMomentWinnerTeamCode;
  s.activeMomentAvatarURL = p.activeMomentAvatarURL;
  s.activeMomentScoreDetail = p.activeMomentScoreDetail;
  s.matchType = p.matchType;
  s.testDaySession = p.testDaySession;
  s.testTargetLabel = p.testTargetLabel;
  return s;
}

}  // namespace tovlin
