#!/usr/bin/env bash
# The view layer's rows: bench_ui_rows of this tree against the same benchmark
# source built on BASE_REV (the code before the frame work, by default), and the
# 500-game strip against 5 games.
set -euo pipefail
BASE_REV="${BASE_REV:-4f448ca}"
BASE_DIR="${BASE_DIR:-${TMPDIR:-/tmp}/tovlin-bench-base-$BASE_REV}"
FRAMES="${FRAMES:-300}"
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}"
cmake --build "$BUILD" --target bench_ui_rows >/dev/null
if [ ! -x "$BASE_DIR/build/bench/ui/bench_ui_rows" ]; then
  [ -d "$BASE_DIR/src" ] || git -C "$ROOT" worktree add --detach "$BASE_DIR" "$BASE_REV" >/dev/null 2>&1
  cp "$ROOT"/bench/ui/bench_rows.cpp "$ROOT"/bench/ui/demo_tree.h "$ROOT"/bench/ui/CMakeLists.txt "$BASE_DIR/bench/ui/"
  cmake -S "$BASE_DIR" -B "$BASE_DIR/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BASE_DIR/build" -j"${JOBS:-6}" --target bench_ui_rows >/dev/null
fi
args=("$ROOT/tests/island/fixtures" "$ROOT/bench/ui/fixtures/games_6.json" "$FRAMES")
ours="$("$BUILD/bench/ui/bench_ui_rows" "${args[@]}" 2>/dev/null)"
base="$("$BASE_DIR/build/bench/ui/bench_ui_rows" "${args[@]}" 2>/dev/null)"
get() { awk -F'\t' -v m="$2" '$1 == m { print $2 }' <<<"$1"; }
unit() { awk -F'\t' -v m="$1" '$1 == m { print $3 }' <<<"$ours"; }
vs_base() { printf '%s\t%s\t%s\t%s\t%s\n' "$2" "$(get "$ours" "$1")" "$(get "$base" "$1")" "$(unit "$1")" "code at $BASE_REV"; }
vs_ours() { printf '%s\t%s\t%s\t%s\t%s\n' "$3" "$(get "$ours" "$1")" "$(get "$ours" "$2")" "$(unit "$1")" "$4"; }
vs_base card.frame "card layout+paint, scale 2 (median)"
vs_base notch.card.frame "notch card + 5 games, scale 2 (median)"
vs_base notch.openclose.cpu "notch open/close cycle, CPU"
vs_base notch.openclose.layouts "notch open/close cycle, layouts"
vs_base notch.openclose.paints "notch open/close cycle, paints"
vs_base notch.openclose.layout "notch open/close stepped, layouts and refreshes alone, CPU (median)"
vs_base notch.poll.cpu "closed notch, one score refresh, CPU (median)"
vs_base notch.samepoll.cpu "closed notch, a refresh showing nothing new, CPU (median)"
vs_base notch.openpoll.cpu "opened notch, one score refresh and its pops, CPU (median)"
vs_base notch.openpoll.layouts "opened notch, one score refresh, layouts"
vs_base notch.openpoll.paints "opened notch, one score refresh, paints"
vs_base notch.strip500.frame "notch + 500 games frame (median)"
vs_ours notch.strip500.frame notch.card.frame "strip frame: 500 vs 5 games" "ours, 5 games"
vs_base notch.pointer500.move "pointer move, 500 games (median)"
vs_ours notch.pointer500.move notch.pointer5.move "pointer move: 500 vs 5 games" "ours, 5 games"
