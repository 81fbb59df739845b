#!/usr/bin/env bash
# The running notch's rows, with the built-in backend on a private Xvfb, beside
# a bare Qt panel of the same size (bench/notch/bare_panel.cpp) run the same way:
#   resident and anonymous memory after RSS_SECONDS (600 with --long, else 60;
#   each the median of five samples over 10 s),
#   CPU over the same time, the simulator's moments included,
#   resident memory before and after CYCLES open/close cycles by hovering (--long).
# The built-in backend is a tovlin-server child of the notch: its memory is a
# row of its own, and the two together (the libraries they share counted in
# both) stand beside the bare panel.
set -euo pipefail
RSS_SECONDS="${RSS_SECONDS:-$([ "$LONG" = 1 ] && echo 600 || echo 60)}"
CYCLES="${CYCLES:-$([ "$LONG" = 1 ] && echo 100 || echo 0)}"
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || { echo "notch.sh: $tool is missing (bash scripts/setup)" >&2; exit 1; }; done
cmake --build "$BUILD" --target tovlin-notch bench_bare_panel >/dev/null
NOTCH="$(find "$BUILD/src/app" -maxdepth 1 -name tovlin-notch -type f | head -1)"
BARE="$BUILD/bench/notch/bench_bare_panel"
. "$ROOT/bench/notch/start_notch.sh"
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

start_private notch "$NOTCH"; NP=$PID; ND=$DISP
start_private bare "$BARE"; BP=$PID
sleep 5
SP="$(pgrep -P "$NP" -x tovlin-server | head -1 || true)"
# Each moment the simulator opens logs one line: the notch opens, stays, closes.
moments() { grep -c 'moment: ' "$WORK/notch/log" || true; }
n0=$(ticks "$NP"); b0=$(ticks "$BP"); [ -z "$SP" ] || s0=$(ticks "$SP"); m0=$(moments)
sleep "$RSS_SECONDS"
n1=$(ticks "$NP"); b1=$(ticks "$BP"); [ -z "$SP" ] || s1=$(ticks "$SP"); m1=$(moments)
# Memory is the median of five samples 2 s apart: one caught while a moment's
# transition runs (the heap peaks then) does not stand for the run.
declare -A S
sample() {
  S=()
  for _ in 1 2 3 4 5; do
    for p in "$NP" "$BP" $SP; do for k in VmRSS RssAnon; do S[$p.$k]+="$(kb "$p" "$k") "; done; done
    sleep 2
  done
}
med() { echo ${S[$1.$2]} | tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
sample
hz=$(getconf CLK_TCK)
cpu() { awk -v d=$(($2 - $1)) -v hz="$hz" -v s="$RSS_SECONDS" 'BEGIN { printf "%.3f", 100 * d / hz / s }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
printf 'notch RSS after %s s\t%s\t%s\tMB\tbare Qt panel\n' "$RSS_SECONDS" "$(mb "$(med "$NP" VmRSS)")" "$(mb "$(med "$BP" VmRSS)")"
printf 'notch anonymous memory after %s s\t%s\t%s\tMB\tbare Qt panel\n' "$RSS_SECONDS" "$(mb "$(med "$NP" RssAnon)")" "$(mb "$(med "$BP" RssAnon)")"
printf 'notch CPU over %s s (%s moments included)\t%s\t%s\t%%\tbare Qt panel\n' "$RSS_SECONDS" "$((m1 - m0))" "$(cpu "$n0" "$n1")" "$(cpu "$b0" "$b1")"
if [ $((m1 - m0)) -gt 0 ]; then
  # What a moment costs on top of sitting idle: the bare panel's CPU stands for the idle notch.
  awk -v d=$((n1 - n0)) -v b=$((b1 - b0)) -v hz="$hz" -v m=$((m1 - m0)) -v s="$RSS_SECONDS" \
    'BEGIN { printf "notch CPU per moment over %s s\t%.3f\t%.3f\ts\tthe whole run'"'"'s CPU spread over its moments\n", s, (d - b) / hz / m, d / hz / m }'
fi
if [ -n "$SP" ]; then
  printf 'built-in backend (child) CPU over %s s\t%s\t%s\t%%\tthe notch\n' "$RSS_SECONDS" "$(cpu "$s0" "$s1")" "$(cpu "$n0" "$n1")"
  printf 'built-in backend (child) RSS after %s s\t%s\t%s\tMB\tthe notch\n' "$RSS_SECONDS" "$(mb "$(med "$SP" VmRSS)")" "$(mb "$(med "$NP" VmRSS)")"
  printf 'built-in backend (child) anonymous after %s s\t%s\t%s\tMB\tthe notch\n' "$RSS_SECONDS" "$(mb "$(med "$SP" RssAnon)")" "$(mb "$(med "$NP" RssAnon)")"
  printf 'notch + backend RSS (shared pages twice) after %s s\t%s\t%s\tMB\tbare Qt panel\n' "$RSS_SECONDS" "$(mb $(($(med "$NP" VmRSS) + $(med "$SP" VmRSS))))" "$(mb "$(med "$BP" VmRSS)")"
fi

if [ "$CYCLES" -gt 0 ]; then
  # Hovering the notch opens it; leaving closes it.
  before=$(med "$NP" VmRSS)
  if [ -n "$SP" ]; then sbefore=$(med "$SP" VmRSS); fi
  for _ in $(seq 1 "$CYCLES"); do
    DISPLAY="$ND" xdotool mousemove 960 10; sleep 0.9
    DISPLAY="$ND" xdotool mousemove 960 700; sleep 0.9
  done
  sleep 2
  sample
  printf 'notch RSS after %s open/close cycles\t%s\t%s\tMB\tbefore the cycles\n' "$CYCLES" "$(mb "$(med "$NP" VmRSS)")" "$(mb "$before")"
  if [ -n "$SP" ]; then
    printf 'built-in backend RSS after %s cycles\t%s\t%s\tMB\tbefore the cycles\n' "$CYCLES" "$(mb "$(med "$SP" VmRSS)")" "$(mb "$sbefore")"
  fi
fi
