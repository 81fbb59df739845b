#!/usr/bin/env bash
# The scaled-out server's rows: 1, 2 and 3 api replicas behind nginx against
# one feed on a throw-away PostgreSQL, and the feed's write cost per tick
# (bench/server/scale-out-bench).
set -euo pipefail
cmake --build "$BUILD" --target tovlin-server bench_feed_write >/dev/null
if [ "${LONG:-0}" = 1 ]; then seconds=10; rounds=5; ticks=300; else seconds=3; rounds=3; ticks=100; fi
ROUNDS="$rounds" TICKS="$ticks" bash "$ROOT/scripts/with-test-postgres" bash "$ROOT/bench/server/scale-out-bench" \
  "$BUILD/src/server/tovlin-server" "$BUILD/bench/server/bench_feed_write" "$seconds" | grep -v '^with-test-postgres:'
