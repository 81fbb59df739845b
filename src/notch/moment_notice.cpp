/*
 * Builds the text and crest of a moment's notification from a game and its live match props. Props
 * text is trimmed and wins where it isn't blank; otherwise the game's own team codes are used.
 */
#include "notch/moment_notice.h"

namespace tovlin {

MomentNotice momentNotice(const LiveGame& game, const FenwaPropsBridge& p) {
  auto text = [](const std::optional<QString>& v) { return v ? v->trimmed() : QString(); };
  MomentNotice n;
  n.title = text(p.activeMomentTitle);
  const QString local = text(p.localteamCode).isEmpty() ? game.localCode : text(p.localteamCode);
  const QString visitor = text(p.visitorteamCode).isEmpty() ? game.visitorCode : text(p.visitorteamCode);
  auto side = [&](const QString& code, const std::optional<QString>& score) {
    // A blank score leaves the code alone, so "IND" and "187/4" give "IND 187/4", with no trailing
    // space before a match has scores.
    return text(score).isEmpty() ? code : code + QLatin1Char(' ') + text(score);
  };
  QStringList lines;
  if (!text(p.activeMomentSubtitle).isEmpty()) lines << text(p.activeMomentSubtitle);
  lines << side(local, p.localteamScore) + QStringLiteral(" v ") + side(visitor, p.visitorteamScore);
  n.detail = lines.join(QLatin1Char('\n'));
  QString team = text(p.activeMomentWinnerTeamCode);
  if (team.isEmpty()) team = text(p.battingTeamCode);
  // Matches the game's code or the displayed one, as the two can differ. The last branch is a
  // temporary, so the expression yields a copy that the reference keeps alive.
  const std::optional<QString>& url = team == game.localCode || team == local ? game.localImageUrl
                                      : team == game.visitorCode || team == visitor ? game.visitorImageUrl
                                                                                      : std::optional<QString>();
  if (url && !url->isEmpty()) n.crestUrl = QUrl(*url);
  return n;
}

}  // namespace tovlin
