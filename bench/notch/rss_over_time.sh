#!/usr/bin/env bash
# Resident memory of tovlin-notch with the built-in backend on a private Xvfb,
# sampled while it runs on its own (polls, the simulator's balls and moments,
# the card opening and closing on them), for as long as asked:
#   bench/notch/rss_over_time.sh NOTCH SECONDS [INTERVAL] [SAMPLES.tsv]
# Prints run-all rows: resident and anonymous memory at the end against the
# same just after the warm-up (WARMUP seconds, 300). Resident memory counts
# mapped file pages, which a busy machine reclaims: read the anonymous row
# beside it. The built-in backend (a tovlin-server child of the notch) is
# sampled too and has rows of its own.
set -euo pipefail
NOTCH="${1:?usage: rss_over_time.sh NOTCH SECONDS [INTERVAL] [SAMPLES.tsv]}"
SECONDS_TOTAL="${2:?usage: rss_over_time.sh NOTCH SECONDS [INTERVAL] [SAMPLES.tsv]}"
INTERVAL="${3:-60}"
. "$(dirname "$0")/start_notch.sh"
SAMPLES="${4:-$WORK/samples.tsv}"
WARMUP="${WARMUP:-300}"  # the first moments, the card's first opening and the caches filling
start_private notch "$NOTCH"
printf 'seconds\trss_kb\tanon_kb\tfile_kb\tchild_rss_kb\tchild_anon_kb\n' >"$SAMPLES"
child() { pgrep -P "$PID" -x tovlin-server | head -1 || true; }
ckb() { local c; c="$(child)"; if [ -n "$c" ]; then kb "$c" "$1"; else echo 0; fi; }
start=$(date +%s)
while :; do
  now=$(($(date +%s) - start))
  kill -0 "$PID" 2>/dev/null || { echo "rss_over_time: the notch exited after $now s" >&2; exit 1; }
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$now" "$(kb "$PID" VmRSS)" "$(kb "$PID" RssAnon)" "$(kb "$PID" RssFile)" \
    "$(ckb VmRSS)" "$(ckb RssAnon)" >>"$SAMPLES"
  [ "$now" -ge "$SECONDS_TOTAL" ] && break
  sleep "$INTERVAL"
done
# Medians of the first and the last five samples after the warm-up, so a sample
# caught during an animation (the heap peaks while a transition runs) does not
# stand for the whole.
awk -F'\t' -v w="$WARMUP" -v total="$SECONDS_TOTAL" '
  function median(a, from, n,    i, j, t, b) {
    for (i = 0; i < n; i++) b[i] = a[from + i]
    for (i = 1; i < n; i++) for (j = i; j > 0 && b[j - 1] > b[j]; j--) { t = b[j]; b[j] = b[j - 1]; b[j - 1] = t }
    return b[int(n / 2)]
  }
  NR > 1 && $1 >= w { rss[n] = $2; anon[n] = $3; crss[n] = $5; canon[n] = $6; n++ }
  END {
    if (n == 0) exit 1
    k = n < 5 ? n : 5
    printf "notch RSS after %d s of refreshes\t%.1f\t%.1f\tMB\tafter %d s\n", total, median(rss, n - k, k) / 1024, median(rss, 0, k) / 1024, w
    printf "notch anonymous memory after %d s of refreshes\t%.1f\t%.1f\tMB\tafter %d s\n", total, median(anon, n - k, k) / 1024, median(anon, 0, k) / 1024, w
    if (median(crss, n - k, k) > 0) {
      printf "built-in backend RSS after %d s of refreshes\t%.1f\t%.1f\tMB\tafter %d s\n", total, median(crss, n - k, k) / 1024, median(crss, 0, k) / 1024, w
      printf "built-in backend anonymous after %d s of refreshes\t%.1f\t%.1f\tMB\tafter %d s\n", total, median(canon, n - k, k) / 1024, median(canon, 0, k) / 1024, w
    }
  }' "$SAMPLES"
