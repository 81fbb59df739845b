#pragma once
// The tick a live reply belongs to, as the backend's replicas count it, and
// the newest one a client has seen. A client that sends its newest tick with
// each live request never gets a state older than one it has already shown,
// whichever replica answers: one that is behind catches up first.

#include <QByteArray>
#include <QByteArrayView>

#include <atomic>
#include <optional>

namespace tovlin {

// On every live reply: the tick its bytes belong to.
inline constexpr char kTickHeader[] = "X-Tovlin-Tick";
// On a live request: the newest tick the client has seen.
inline constexpr char kSeenTickHeader[] = "X-Tovlin-Seen-Tick";

// Decimal digits only, at most 19 of them (so it fits); anything else is no tick.
std::optional<quint64> parseTick(QByteArrayView text);

// The newest tick one client has seen, shared by its calls in flight.
class SeenTick {
 public:
  quint64 value() const { return tick_.load(std::memory_order_relaxed); }
  // A reply of tick `got` to a request that carried `sent`. Ticks only move
  // on, except when the reply is older than what the request carried: the
  // backend had nothing later to give (its store was reset), and the count
  // starts again from there rather than asking for a tick that never comes.
  void answered(quint64 sent, quint64 got);

 private:
  std::atomic<quint64> tick_{0};
};

}  // namespace tovlin
