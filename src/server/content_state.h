#pragma once
// The records a feed would send for a simulated match: the island's content
// state and the games-list entry.

#include "backend/live_game.h"
#include "server/sim_match.h"

#include <QJsonObject>

#include <optional>

namespace tovlin::server {

// Maps a match's slots to instants.
struct SlotTimes {
  qint64 originMs = 0;    // the instant of global slot 0
  double msPerSlot = 2000;
  qint64 instantMs(const SimMatch& m, qint64 localSlot) const {
    return originMs + qint64(double(m.origin + localSlot) * msPerSlot);
  }
};

// ISO 8601 in UTC; with milliseconds when asked.
QString isoUtc(qint64 unixMs, bool fractional);

// The content state as the simulator composes it, before the app's record.
QJsonObject contentStateFields(const SimMatch& m, const SlotTimes& times, const QString& imageBase);
// What the server sends: those fields read by the app's own record
// (FenwaPropsBridge) and written by its writer, so only keys the app knows
// leave the server (a contract test checks none is lost on the way).
QJsonObject contentStateOf(const SimMatch& m, const SlotTimes& times, const QString& imageBase);
// The games-list entry, built as the app's LiveGame record and written by it.
LiveGame liveGameOf(const SimMatch& m, const SlotTimes& times, const QString& imageBase);
// The "moment_at" text of the moment on show, if any.
std::optional<QString> momentAtOf(const SimMatch& m, const SlotTimes& times);

}  // namespace tovlin::server
