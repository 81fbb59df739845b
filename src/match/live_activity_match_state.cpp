/*
 * Turns a status text and winner code into a match state and, separately, into a badge text. Both
 * paths test for a decided chase first, then exact status texts, and only then the looser break
 * rules from status_rules. The order matters, because the first rule that matches decides.
 */
#include "match/live_activity_match_state.h"

#include "match/status_rules.h"

namespace tovlin {

namespace {

// A second innings with a winner named is a finished chase.
bool isDecidedChase(const QString& status, const std::optional<QString>& winner) {
  return status == QLatin1StringView("2nd Innings") && winner && !winner->isEmpty();
}

bool isOneOf(const QString& s, std::initializer_list<const char*> texts) {
  for (const char* t : texts)
    if (s == QLatin1StringView(t)) return true;
  return false;
}

}  // namespace

QString matchStateName(LiveActivityMatchState s) {
  switch (s) {
    case LiveActivityMatchState::preGame: return QStringLiteral("preGame");
    case LiveActivityMatchState::live: return QStringLiteral("live");
    case LiveActivityMatchState::inBreak: return QStringLiteral("inBreak");
    case LiveActivityMatchState::finished: return QStringLiteral("finished");
  }
  // Reached only by a value outside the enumerators; without a default case, the compiler can warn
  // when a new state is not handled above.
  return {};
}

LiveActivityMatchState matchStateFor(const QString& status, const std::optional<QString>& winnerTeamCode) {
  // Must come first: "2nd Innings" with winner "IND" matches no list below and would otherwise end
  // up live.
  if (isDecidedChase(status, winnerTeamCode)) return LiveActivityMatchState::finished;
  if (isOneOf(status, {"Finished", "Aban.", "Cancl.", "Awarded", "Int."})) return LiveActivityMatchState::finished;
  if (isOneOf(status, {"NS", "Delayed", "Postp.", "Toss"})) return LiveActivityMatchState::preGame;
  if (cxIsBreakStatus(status)) return LiveActivityMatchState::inBreak;
  // Takes whatever matched nothing above, such as "1st Innings", "Rain Delay" or an empty status.
  return LiveActivityMatchState::live;
}

QString statusBadgeTextFor(const QString& status, const std::optional<QString>& winnerTeamCode) {
  if (isDecidedChase(status, winnerTeamCode)) return QStringLiteral("Finished");
  // The middle dot is not ASCII, which is why the texts are read back as UTF-8; Latin-1 would show
  // it as two characters.
  static const std::pair<const char*, const char*> badges[] = {
      {"1st Innings", "LIVE \u00B7 1st Inn"}, {"2nd Innings", "LIVE \u00B7 2nd Inn"}, {"Rain Delay", "Rain Delay"},
      {"Int.", "Interrupted"},                {"Finished", "Finished"},                 {"Aban.", "Abandoned"},
      {"NS", "Starting Soon"},
  };
  for (const auto& [from, to] : badges)
    if (status == QLatin1StringView(from)) return QString::fromUtf8(to);
  if (cxIsBreakStatus(status)) return cxBreakBadge(status);
  return status;
}

}  // namespace tovlin
