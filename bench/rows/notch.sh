#!/usr/bin/env bash
# The running notch's rows, with the built-in backend on a private Xvfb, beside
# a bare Qt panel of the same size (bench/notch/bare_panel.cpp) run the same way:
#   resident and anonymous memory after RSS_SECONDS (600 with --long, else 60),
#   CPU over the same time, the simulator's moments included,
#   resident memory before and after CYCLES open/close cycles by hovering (--long).
set -euo pipefail
RSS_SECONDS="${RSS_SECONDS:-$([ "$LONG" = 1 ] && echo 600 || echo 60)}"
CYCLES="${CYCLES:-$([ "$LONG" = 1 ] && echo 100 || echo 0)}"
for tool in Xvfb xdotool xdpyinfo; do command -v "$tool" >/dev/null || { echo "notch.sh: $tool is missing (bash scripts/setup)" >&2; exit 1; }; done
cmake --build "$BUILD" --target tovlin-notch bench_bare_panel >/dev/null
NOTCH="$(find "$BUILD/src/app" -maxdepth 1 -name tovlin-notch -type f | head -1)"
BARE="$BUILD/bench/notch/bench_bare_panel"
WORK="$(mktemp -d)"
PIDS=()
cleanup() {
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[$i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

display() {
  for n in $(seq 90 160); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then echo ":$n"; return; fi
  done
}

# Starts $2 on its own display; sets PID and DISP (no subshell: cleanup must know every process).
start() {
  local name=$1 bin=$2
  DISP="$(display)"
  Xvfb "$DISP" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  PIDS+=($!)
  for _ in $(seq 1 200); do xdpyinfo -display "$DISP" >/dev/null 2>&1 && break; sleep 0.05; done
  mkdir -p "$WORK/$name/config" "$WORK/$name/runtime"
  chmod 700 "$WORK/$name/runtime"
  env -u TOVLIN_BACKEND_URL -u TOVLIN_ANON_KEY DISPLAY="$DISP" QT_QPA_PLATFORM=xcb \
    XDG_CONFIG_HOME="$WORK/$name/config" XDG_RUNTIME_DIR="$WORK/$name/runtime" "$bin" >"$WORK/$name/log" 2>&1 &
  PID=$!
  PIDS+=($PID)
}
kb() { awk -v k="$2" '$1 == k":" { print $2 }' "/proc/$1/status"; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

start notch "$NOTCH"; NP=$PID; ND=$DISP
start bare "$BARE"; BP=$PID
sleep 5
n0=$(ticks "$NP"); b0=$(ticks "$BP")
sleep "$RSS_SECONDS"
n1=$(ticks "$NP"); b1=$(ticks "$BP")
hz=$(getconf CLK_TCK)
cpu() { awk -v d=$(($2 - $1)) -v hz="$hz" -v s="$RSS_SECONDS" 'BEGIN { printf "%.3f", 100 * d / hz / s }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
printf 'notch RSS after %s s\t%s\t%s\tMB\tbare Qt panel\n' "$RSS_SECONDS" "$(mb "$(kb "$NP" VmRSS)")" "$(mb "$(kb "$BP" VmRSS)")"
printf 'notch anonymous memory after %s s\t%s\t%s\tMB\tbare Qt panel\n' "$RSS_SECONDS" "$(mb "$(kb "$NP" RssAnon)")" "$(mb "$(kb "$BP" RssAnon)")"
printf 'notch CPU over %s s (moments included)\t%s\t%s\t%%\tbare Qt panel\n' "$RSS_SECONDS" "$(cpu "$n0" "$n1")" "$(cpu "$b0" "$b1")"

if [ "$CYCLES" -gt 0 ]; then
  # Hovering the notch opens it; leaving closes it.
  before=$(kb "$NP" VmRSS)
  for _ in $(seq 1 "$CYCLES"); do
    DISPLAY="$ND" xdotool mousemove 960 10; sleep 0.9
    DISPLAY="$ND" xdotool mousemove 960 700; sleep 0.9
  done
  sleep 2
  printf 'notch RSS after %s open/close cycles\t%s\t%s\tMB\tbefore the cycles\n' "$CYCLES" "$(mb "$(kb "$NP" VmRSS)")" "$(mb "$before")"
fi
