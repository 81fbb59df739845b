#!/usr/bin/env bash
# tovlin-server's rows: wrk against the server and against nginx serving the
# same bytes, on the same two CPUs, on loopback (bench/server/run-bench).
set -euo pipefail
cmake --build "$BUILD" --target tovlin-server >/dev/null
if [ "${LONG:-0}" = 1 ]; then seconds=10; total=1000000; else seconds=2; total=200000; fi
TOTAL="$total" bash "$ROOT/bench/server/run-bench" "$BUILD/src/server/tovlin-server" "$seconds" --tsv
