#!/usr/bin/env bash
# What the running notch spends between the simulator's moments: tovlin-notch
# with the built-in backend on a private Xvfb (start_notch.sh), its CPU counted
# second by second (perf stat's task-clock) for SECONDS. Seconds of a moment
# (over 30 ms, and the few after) are left out; of the others, those that did
# any work are the polls (the island's every 10 s, the list's every 30 s).
#   bench/notch/poll_cost.sh path/to/tovlin-notch [SECONDS]
# Prints the median CPU of a poll second, the CPU of the quiet seconds as a
# share of a core, and how many seconds went to moments.
set -euo pipefail
BIN="${1:?usage: poll_cost.sh TOVLIN_NOTCH [SECONDS]}"
SECONDS_RUN="${2:-180}"
command -v perf >/dev/null || { echo "poll_cost.sh: perf is missing" >&2; exit 1; }
. "$(dirname "$0")/start_notch.sh"
start_private notch "$BIN"
NP=$PID
sleep 15  # past the first layouts, fonts and crests
perf stat -e task-clock -I 1000 -x, -p "$NP" -o "$WORK/stat.csv" -- sleep "$SECONDS_RUN" >/dev/null 2>&1 || true
awk -F, '
  /^#/ || NF < 2 { next }
  { ms[n++] = ($2 ~ /^[0-9.]+$/) ? $2 : 0 }
  END {
    for (i = 0; i < n; i++) if (ms[i] > 30) for (j = i - 1; j <= i + 3; j++) moment[j] = 1
    for (i = 0; i < n; i++) {
      if (i in moment) { m++; continue }
      quiet += ms[i]; q++
      if (ms[i] > 0.5) polls[p++] = ms[i]
    }
    # median of the poll seconds
    for (i = 0; i < p; i++) for (j = i + 1; j < p; j++) if (polls[j] < polls[i]) { t = polls[i]; polls[i] = polls[j]; polls[j] = t }
    printf "notch CPU per poll second between moments (median of %d)\t%.2f\tms\n", p, p ? polls[int(p / 2)] : 0
    printf "notch CPU between moments (%d s)\t%.4f\t%% of a core\n", q, q ? 100 * quiet / 1000 / q : 0
    printf "seconds with a moment\t%d\tof %d\n", m, n
  }' "$WORK/stat.csv"
