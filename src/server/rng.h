#pragma once
// A small deterministic generator: the same seed gives the same numbers on
// every platform and standard library (std distributions do not promise that).

#include <QtGlobal>

namespace tovlin::server {

class Rng {
 public:
  explicit Rng(quint64 seed = 0) : state_(seed) {}

  quint64 next() {
    quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n); n > 0.
  int below(int n) { return int(next() % quint64(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int perMille) { return below(1000) < perMille; }

 private:
  quint64 state_;
};

}  // namespace tovlin::server
