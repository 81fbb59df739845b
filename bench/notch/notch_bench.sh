#!/usr/bin/env bash
# The running notch's costs, measured on a private virtual display with the
# built-in simulated backend (no outside network):
#   - time from exec to the first panel on screen,
#   - CPU of the whole process over CPU_SECONDS with the notch closed,
#   - resident memory after RSS_SECONDS.
# Usage: notch_bench.sh PATH/TO/tovlin-notch   (CPU_SECONDS=60 RSS_SECONDS=600 by default)
set -euo pipefail
BIN="${1:?usage: notch_bench.sh PATH/TO/tovlin-notch}"
CPU_SECONDS="${CPU_SECONDS:-60}"
RSS_SECONDS="${RSS_SECONDS:-600}"
STARTS="${STARTS:-5}"

WORK="$(mktemp -d)"
XVFB_PID=""
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then DISP=":$n"; break; fi
done
Xvfb "$DISP" -screen 0 1920x1080x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 200); do xdpyinfo -display "$DISP" >/dev/null 2>&1 && break; sleep 0.05; done
export DISPLAY="$DISP" QT_QPA_PLATFORM=xcb
unset TOVLIN_BACKEND_URL TOVLIN_ANON_KEY

start_app() {
  local run="$WORK/run$1"
  mkdir -p "$run/config" "$run/runtime"
  chmod 700 "$run/runtime"
  XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime" "$BIN" >"$run/out.log" 2>&1 &
  APP_PID=$!
}

now_ms() { date +%s%3N; }

# Start-up: exec to the first viewable window of the process.
times=()
for i in $(seq 1 "$STARTS"); do
  t0=$(now_ms)
  start_app "$i"
  shown=""
  for _ in $(seq 1 2000); do
    if xdotool search --onlyvisible --pid "$APP_PID" >/dev/null 2>&1; then shown=$(now_ms); break; fi
    sleep 0.002
  done
  [ -n "$shown" ] || { echo "no panel appeared; log:"; cat "$WORK/run$i/out.log"; exit 1; }
  times+=($((shown - t0)))
  kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true; APP_PID=""
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start to first panel: median ${sorted[$((STARTS / 2))]} ms (runs: ${times[*]} ms)"

# Idle: the notch closed, the backend moving, the island refreshed every 10 s.
start_app idle
sleep 10
ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
hz=$(getconf CLK_TCK)
c0=$(ticks)
sleep "$CPU_SECONDS"
c1=$(ticks)
awk -v d=$((c1 - c0)) -v hz="$hz" -v s="$CPU_SECONDS" \
  'BEGIN { printf "idle CPU over %d s: %.3f %% of one core\n", s, 100 * d / hz / s }'
rest=$((RSS_SECONDS - CPU_SECONDS - 10))
[ "$rest" -gt 0 ] && sleep "$rest"
rss=$(awk '/VmRSS/ {print $2}' "/proc/$APP_PID/status")
awk -v k="$rss" -v s="$RSS_SECONDS" 'BEGIN { printf "resident memory after %d s: %.1f MB\n", s, k / 1024 }'
echo "island lines logged: $(grep -c 'island ' "$WORK/runidle/out.log" || true)"
