#pragma once
// Several simulated matches running at once, across formats. The same seed
// and the same clock readings give the same matches, ball for ball.

#include "server/clock.h"
#include "server/content_state.h"
#include "server/match_feed.h"
#include "server/sim_match.h"

#include <QHash>
#include <QList>

namespace tovlin::server {

struct SimulatorOptions {
  quint64 seed = 1;
  double ballsPerMinute = 30;  // a T20 innings then takes about four minutes
};

class MatchSimulator : public MatchFeed {
 public:
  // How long a finished match stays listed before the next fixture replaces it.
  static constexpr int kLingerSlots = 40;
  // Replaced matches still answer for their final state: a client asks for
  // the game it is showing until its next list refresh.
  static constexpr int kRetiredKept = 12;

  // `originMs`: the instant of slot 0, the clock's reading now when unset. The
  // same seed, speed and origin give the same matches in any process, so a
  // feed that takes over from another continues them ball for ball.
  MatchSimulator(SimulatorOptions options, Clock clock, QString imageBase, std::optional<qint64> originMs = {});

  quint64 revision() override;
  QByteArray gamesReply() override;
  std::optional<QByteArray> islandReply(qint64 fixtureId) override;

  // Catches up with the clock; replies do this themselves.
  void advance();
  const QList<SimMatch>& matches() const { return lanes_; }
  const SlotTimes& times() const { return times_; }
  qint64 currentSlot() const { return slot_; }

 private:
  SimMatch makeFixture(int lane, int serial, qint64 origin, qint64 preRoll) const;

  SimulatorOptions options_;
  Clock clock_;
  QString imageBase_;
  SlotTimes times_;
  QList<SimMatch> lanes_;
  QList<SimMatch> retired_;  // newest last, at most kRetiredKept
  QList<int> serials_;
  qint64 slot_ = 0;
};

}  // namespace tovlin::server
