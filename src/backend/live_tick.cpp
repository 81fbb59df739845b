/*
 * Reads a tick from header text and keeps the shared newest one by atomic exchange, as several
 * calls may answer at once.
 */
#include "backend/live_tick.h"

namespace tovlin {

std::optional<quint64> parseTick(QByteArrayView text) {
  text = text.trimmed();
  // Nineteen nines are below 2^64, so the sum cannot overflow.
  if (text.isEmpty() || text.size() > 19) return std::nullopt;
  quint64 n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + quint64(c - '0');
  }
  return n;
}

void SeenTick::answered(quint64 sent, quint64 got) {
  if (got < sent) {
    // Only when no other call has moved it on meanwhile.
    quint64 expected = sent;
    tick_.compare_exchange_strong(expected, got, std::memory_order_relaxed);
    return;
  }
  quint64 now = tick_.load(std::memory_order_relaxed);
  // A failed exchange reloads now, so the loop ends once the stored tick is at least got.
  while (got > now && !tick_.compare_exchange_weak(now, got, std::memory_order_relaxed)) {
  }
}

}  // namespace tovlin
