# Sourced by the benches that run a program the way the notch runs: on a
# private Xvfb of its own, with private config and runtime folders and the
# built-in backend. Sets WORK (a scratch folder), PIDS and an EXIT trap that
# stops every process started here, last first, and removes WORK.
WORK="$(mktemp -d)"
PIDS=()
bench_cleanup() {
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[$i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap bench_cleanup EXIT

# start_private NAME BIN: BIN on a display of its own, its output in
# $WORK/NAME/log; sets PID and DISP. Not in a subshell: the trap must know
# every process.
start_private() {
  local name=$1 bin=$2 n
  mkdir -p "$WORK/$name/config" "$WORK/$name/runtime"
  chmod 700 "$WORK/$name/runtime"
  # Xvfb picks a free display and writes its number once it is ready, so two
  # benches starting together never race for one.
  Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5>"$WORK/$name/display" >/dev/null 2>&1 &
  PIDS+=($!)
  for _ in $(seq 1 200); do [ -s "$WORK/$name/display" ] && break; sleep 0.05; done
  n="$(head -n1 "$WORK/$name/display")"
  [ -n "$n" ] || { echo "$(basename "$0"): Xvfb did not start" >&2; exit 1; }
  DISP=":$n"
  env -u TOVLIN_BACKEND_URL -u TOVLIN_ANON_KEY DISPLAY="$DISP" QT_QPA_PLATFORM=xcb \
    XDG_CONFIG_HOME="$WORK/$name/config" XDG_RUNTIME_DIR="$WORK/$name/runtime" "$bin" >"$WORK/$name/log" 2>&1 &
  PID=$!
  PIDS+=($PID)
}

# kb PID KEY: a figure of /proc/PID/status in kB (VmRSS, RssAnon, RssFile…).
kb() { awk -v k="$2" '$1 == k":" { print $2 }' "/proc/$1/status"; }
