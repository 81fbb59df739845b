#!/usr/bin/env bash
# Builds the .deb, checks what it holds and that it installs: dpkg -i into a
# private root whose package database is a copy of this system's, so the
# dependencies are checked against what is really installed and nothing on
# the system changes. Then the installed programs answer --version/--help.
set -euo pipefail
BUILD="$1"
VERSION="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; fail "cpack failed"; }
DEB="$WORK/out/tovlin_${VERSION}_$(dpkg --print-architecture).deb"
[ -f "$DEB" ] || fail "no package at $DEB"

dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's#^\./#/#' >"$WORK/contents"
for f in /usr/bin/tovlin-notch /usr/bin/tovlin /usr/bin/tovlin-server \
         /usr/share/applications/io.tovlin.TovlinNotch.desktop \
         /usr/share/icons/hicolor/scalable/apps/tovlin-notch.svg \
         /usr/share/metainfo/io.tovlin.TovlinNotch.metainfo.xml \
         /usr/share/man/man1/tovlin-notch.1.gz /usr/share/man/man1/tovlin.1.gz /usr/share/man/man1/tovlin-server.1.gz \
         /usr/lib/systemd/system/tovlin-server.service; do
  grep -qx "$f" "$WORK/contents" || fail "missing $f"
done
# Nothing from the build or test tree.
if grep -E 'tst_|bench|/build/' "$WORK/contents"; then fail "stray files in the package"; fi

depends="$(dpkg-deb -f "$DEB" Depends)"
for d in libqt6core6 libqt6widgets6 libqt6network6 libc6 qt6-qpa-plugins; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done

mkdir -p "$WORK/root" "$WORK/admin/updates" "$WORK/admin/info"
cp /var/lib/dpkg/status "$WORK/admin/status"
: >"$WORK/admin/available"
dpkg --instdir="$WORK/root" --admindir="$WORK/admin" --force-not-root --force-script-chrootless \
     --log=/dev/null -i "$DEB" >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log"; fail "dpkg -i failed"; }

out="$("$WORK/root/usr/bin/tovlin-notch" --version)"
[ "$out" = "tovlin-notch $VERSION" ] || fail "tovlin-notch --version said \"$out\""
"$WORK/root/usr/bin/tovlin" --help | grep -q '^Usage: tovlin' || fail "tovlin --help"
"$WORK/root/usr/bin/tovlin-server" --help | grep -q -- '--listen' || fail "tovlin-server --help"

# The installed notch with no backend configured runs the installed server
# beside it as its built-in backend, and games arrive from it.
if [ -z "$(sed -n 's/^TOVLIN_BACKEND_URL:STRING=//p' "$BUILD/CMakeCache.txt")" ]; then
  mkdir -p "$WORK/run/config" "$WORK/run/runtime"
  chmod 700 "$WORK/run/runtime"
  env -u TOVLIN_BACKEND_URL -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$WORK/run/config" \
    XDG_RUNTIME_DIR="$WORK/run/runtime" timeout 60 "$WORK/root/usr/bin/tovlin-notch" >"$WORK/notch.log" 2>&1 &
  notch=$!
  for _ in $(seq 1 300); do grep -q ' live: ' "$WORK/notch.log" && break; sleep 0.1; done
  kill "$notch" 2>/dev/null || true
  wait "$notch" 2>/dev/null || true
  grep -q 'using the built-in simulated backend at http://127.0.0.1:' "$WORK/notch.log" && grep -q ' live: ' "$WORK/notch.log" ||
    { cat "$WORK/notch.log"; fail "the installed notch did not run its built-in backend"; }
fi

desktop-file-validate "$WORK/root/usr/share/applications/io.tovlin.TovlinNotch.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$WORK/root/usr/share/metainfo/io.tovlin.TovlinNotch.metainfo.xml" >/dev/null || fail "metainfo"
for page in tovlin-notch tovlin tovlin-server; do
  MANWIDTH=80 man -l "$WORK/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null | grep . && fail "man page $page"
done
grep -q '^ExecStart=/usr/bin/tovlin-server ' "$WORK/root/usr/lib/systemd/system/tovlin-server.service" || fail "unit ExecStart"
echo "check_package: $(basename "$DEB") ok ($(stat -c %s "$DEB") bytes)"
