#!/usr/bin/env bash
# CPU of the running notch over open/close cycles by hovering, for one or more
# builds at the same time, each on its own Xvfb with the built-in backend:
#   bench/notch/hover_cycles.sh NOTCH [NOTCH…]
# A cycle holds the notch open HOLD seconds (8: as long as a moment, so a poll
# usually arrives while the card is open) and closed REST seconds. The same
# time with no hovering, before the cycles, is the idle reference; each row is
# a build's CPU per cycle above its own idle, then the whole cycles' CPU.
# CYCLES=10 HOLD=8 REST=4; HOLD=0.9 REST=0.9 measures the transitions alone.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: hover_cycles.sh NOTCH [NOTCH…]" >&2; exit 2; }
CYCLES="${CYCLES:-10}"
HOLD="${HOLD:-8}"
REST="${REST:-4}"
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || { echo "hover_cycles.sh: $tool is missing (bash scripts/setup)" >&2; exit 1; }; done
. "$(dirname "$0")/start_notch.sh"
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
pids=() displays=()
for i in $(seq 1 $#); do
  start_private "n$i" "${!i}"
  pids+=("$PID") displays+=("$DISP")
done
sleep "${WARMUP:-15}"  # the first layout, crests decoded, the first polls
span=$(awk -v c="$CYCLES" -v h="$HOLD" -v r="$REST" 'BEGIN { print c * (h + r) }')
idle0=() idle1=() busy1=()
for p in "${pids[@]}"; do idle0+=("$(ticks "$p")"); done
sleep "$span"
for p in "${pids[@]}"; do idle1+=("$(ticks "$p")"); done
for _ in $(seq 1 "$CYCLES"); do
  for d in "${displays[@]}"; do DISPLAY="$d" xdotool mousemove 960 10; done
  sleep "$HOLD"
  for d in "${displays[@]}"; do DISPLAY="$d" xdotool mousemove 960 700; done
  sleep "$REST"
done
for p in "${pids[@]}"; do busy1+=("$(ticks "$p")"); done
hz=$(getconf CLK_TCK)
for i in $(seq 0 $(($# - 1))); do
  n=$((i + 1))
  awk -v name="${!n}" -v idle=$((idle1[i] - idle0[i])) -v busy=$((busy1[i] - idle1[i])) -v hz="$hz" -v c="$CYCLES" -v h="$HOLD" \
    'BEGIN { printf "hover cycle (%s s open) CPU above idle\t%.3f\t%.3f\ts\tall of it (%s)\n", h, (busy - idle) / hz / c, busy / hz / c, name }'
done
