/*
 * Turns the record of failed refreshes into a staleness decision and the words shown to the user.
 * The start of the current failure drives both the stale mark and the tray line, which reports a
 * failure ahead of any games.
 */
#include "notch/service_health.h"

namespace tovlin {

std::optional<QDateTime> ServiceHealth::failingSince() const {
  // The earlier start wins: a list failing since 10:42 and a match state since 10:45 give 10:42.
  // One kind failing is enough to count.
  if (listFailingSince && islandFailingSince) return std::min(*listFailingSince, *islandFailingSince);
  return listFailingSince ? listFailingSince : islandFailingSince;
}

QString failureReason(const BackendError& error) {
  switch (error.kind) {
    case BackendError::Kind::Status:
      if (error.code == 401 || error.code == 403) return QStringLiteral("The scores service refused the key");
      // Caught before the general text, which would otherwise read "answered 0".
      if (error.code == 0) return QStringLiteral("The scores service sent an unusable reply");
      return QStringLiteral("The scores service answered %1").arg(error.code);
    case BackendError::Kind::Decoding:
      return QStringLiteral("The scores service sent an unreadable reply");
    default:
      return QStringLiteral("Can't reach the scores service");
  }
}

bool isStale(const ServiceHealth& health, const QDateTime& now, std::chrono::milliseconds after) {
  const std::optional<QDateTime> since = health.failingSince();
  // Strictly longer: at the default limit, 30,000 ms is still fresh and 30,001 ms is stale.
  return since && since->msecsTo(now) > after.count();
}

QString updatedAgoText(const QDateTime& lastGood, const QDateTime& now) {
  // Division drops the remainder: 150 seconds give 2 minutes. Under a minute, or a `lastGood`
  // later than `now`, gives 1. Hours round down too, so 119 minutes read "1 h".
  const qint64 minutes = std::max<qint64>(1, lastGood.secsTo(now) / 60);
  if (minutes < 60) return QStringLiteral("Updated %1 min ago").arg(minutes);
  return QStringLiteral("Updated %1 h ago").arg(minutes / 60);
}

QString trayStatusLine(const QList<LiveGame>& games, const std::optional<LiveGame>& shown,
                       const std::optional<FenwaPropsBridge>& shownProps, const ServiceHealth& health) {
  if (const std::optional<QDateTime> since = health.failingSince()) {
    const QString reason = health.reason.isEmpty() ? QStringLiteral("Can't reach the scores service") : health.reason;
    return reason + QStringLiteral(" (since ") + since->toLocalTime().toString(QStringLiteral("HH:mm")) +
           QLatin1Char(')');
  }
  if (games.isEmpty()) return QStringLiteral("No live games");
  QString line = QString::number(games.size()) + QStringLiteral(" live");
  if (!shown) return line;
  auto side = [](const std::optional<QString>& code, const QString& fallback, const std::optional<QString>& score) {
    QString s = code && !code->isEmpty() ? *code : fallback;
    if (score && !score->isEmpty()) s += QLatin1Char(' ') + *score;
    return s;
  };
  // Stands in for absent props, and must be a named local because `p` may refer to it until the
  // return.
  const FenwaPropsBridge none;
  const FenwaPropsBridge& p = shownProps ? *shownProps : none;
  return line + QStringLiteral(" · ") + side(p.localteamCode, shown->localCode, p.localteamScore) +
         QStringLiteral(" v ") + side(p.visitorteamCode, shown->visitorCode, p.visitorteamScore);
}

}  // namespace tovlin
