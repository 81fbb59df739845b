#pragma once
// Plays a simulated match one slot at a time: a ball, a moment of a break, a
// step of the toss. Everything random comes from the match's own generator,
// so a match replays identically from its seed.

#include "server/sim_match.h"

namespace tovlin::server {

class MatchEngine {
 public:
  // How many slots a moment stays on show.
  static constexpr int kMomentSlots = 4;

  static void step(SimMatch& m);

  // "145/4", "178" when all out, "450/7d" when declared.
  static QString inningsScore(const InningsState& in);
  // "1st Innings" … "4th Innings".
  static QString inningsStatus(int number);
  // The score a side chasing now must reach; 0 when nobody is chasing.
  static int target(const SimMatch& m);
  static bool chasing(const SimMatch& m);
  // "IND 145/4 (16.2)"
  static QString scoreDetail(const SimMatch& m, const InningsState& in);
};

}  // namespace tovlin::server
