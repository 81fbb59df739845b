#!/usr/bin/env bash
# The notch's resident memory over an hour of refreshes (bench/run-all --hour
# only): tovlin-notch with the built-in backend left to itself for HOUR_SECONDS
# (3600), sampled every minute (bench/notch/rss_over_time.sh).
set -euo pipefail
[ "${HOUR:-0}" = 1 ] || exit 0
cmake --build "$BUILD" --target tovlin-notch >/dev/null
NOTCH="$(find "$BUILD/src/app" -maxdepth 1 -name tovlin-notch -type f | head -1)"
"$ROOT/bench/notch/rss_over_time.sh" "$NOTCH" "${HOUR_SECONDS:-3600}" 60 ${HOUR_SAMPLES:+"$HOUR_SAMPLES"}
