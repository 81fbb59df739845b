#!/usr/bin/env python3
"""Runs tovlin-notch for a while against a fault-injecting backend and reports
memory, log lines per failure and crashes.

The backend is a real tovlin-server behind a proxy on 127.0.0.1 that, by a seeded
schedule, answers some requests with a 500, garbage, a truncated body, a huge
body or a stall past the app's deadline, holds some island replies back so they
arrive after a newer one, and renames every crest URL on every list refresh."""

import argparse
import http.client
import http.server
import json
import os
import random
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
from urllib.parse import urlsplit, quote, unquote

LIST_FAULTS = [("status500", 0.08), ("garbage", 0.05), ("truncated", 0.05), ("huge", 0.03), ("stall", 0.03)]
ISLAND_FAULTS = LIST_FAULTS + [("late", 0.08)]
FAILURE_KINDS = {"status500", "garbage", "truncated", "huge", "stall"}
FAILURE_LINE = re.compile(r"fetch failed|timed out", re.IGNORECASE)
# What each injected failure reads as in the app's log line.
LINE_KINDS = [("status500", re.compile(r"HTTP 500")), ("stall", re.compile(r"timed out")),
              ("huge", re.compile(r"too large")), ("truncated", re.compile(r"Connection closed|closed", re.IGNORECASE)),
              ("garbage", re.compile(r"JSON|control character|expected", re.IGNORECASE))]
# The app's whole-call deadline: a stalled reply reaches it this long after it was asked for.
APP_DEADLINE = 20.0


def line_kind(line):
    for kind, pattern in LINE_KINDS:
        if pattern.search(line):
            return kind
    return "other"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Faults:
    def __init__(self, seed, stall_seconds, huge_mb, trace=None):
        self.trace = trace
        self.rng = random.Random(seed)
        self.lock = threading.Lock()
        self.counts = {}
        self.enabled = True
        self.crest_serial = 0
        self.stall_seconds = stall_seconds
        self.huge_mb = huge_mb

    def pick(self, table, fixture=None):
        with self.lock:
            now = time.time()
            self.note(now, "ask %s" % ("island %s" % fixture if fixture is not None else "list"))
            if not self.enabled:
                return None
            r = self.rng.random()
            for kind, p in table:
                if r < p:
                    self.counts[kind] = self.counts.get(kind, 0) + 1
                    self.note(now, "fault %s" % kind)
                    return kind
                r -= p
            return None

    def note(self, at, what):
        if self.trace:
            self.trace.write("%.3f %s\n" % (at, what))
            self.trace.flush()

    def next_crest(self):
        with self.lock:
            self.crest_serial += 1
            return self.crest_serial


def make_handler(upstream_port, proxy_port, faults):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def forward(self, method, body=None):
            conn = http.client.HTTPConnection("127.0.0.1", upstream_port, timeout=30)
            headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection")}
            conn.request(method, self.path, body=body, headers=headers)
            resp = conn.getresponse()
            data = resp.read()
            out_headers = [(k, v) for k, v in resp.getheaders()
                           if k.lower() not in ("content-length", "connection", "transfer-encoding")]
            conn.close()
            return resp.status, out_headers, data

        def send(self, status, headers, data, declared=None):
            self.send_response(status)
            for k, v in headers:
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(data) if declared is None else declared))
            self.end_headers()
            self.wfile.write(data)

        def fault(self, kind, headers):
            if kind == "status500":
                self.send(500, [], b"oops\n[tovlin-notch] forged line \x1b[31mred\x1b[0m " + os.urandom(16))
            elif kind == "garbage":
                self.send(200, [("Content-Type", "application/json")], os.urandom(300))
            elif kind == "truncated":
                self.send(200, [("Content-Type", "application/json")], b'{"games":[{"id":1,', declared=4000)
                self.close_connection = True
            elif kind == "huge":
                pad = b" " * (faults.huge_mb * 1024 * 1024)
                self.send(200, [("Content-Type", "application/json")], b'{"games":[],"pad":"' + pad + b'"}')
            elif kind == "stall":
                time.sleep(faults.stall_seconds)
                # Answered, late: Qt keeps an aborted request on its connection,
                # and a close with no answer makes it send the request again on
                # a new one, whose answer (and injected fault) no one reads.
                try:
                    self.send(504, [], b"stalled")
                except OSError:
                    pass
                self.close_connection = True

        def rename_crests(self, data):
            try:
                doc = json.loads(data)
            except ValueError:
                return data
            for g in doc.get("games", []) if isinstance(doc, dict) else []:
                for key in ("localImageUrl", "visitorImageUrl"):
                    url = g.get(key)
                    if isinstance(url, str) and url:
                        n = faults.next_crest()
                        g[key] = "http://127.0.0.1:%d/crest/%d?src=%s" % (proxy_port, n, quote(urlsplit(url).path))
            return json.dumps(doc).encode()

        def do_GET(self):
            if self.path.startswith("/crest/"):
                src = unquote(self.path.split("src=", 1)[1]) if "src=" in self.path else "/"
                self.path = src
                try:
                    status, headers, data = self.forward("GET")
                except OSError:
                    return self.send(502, [], b"upstream unreachable")
                return self.send(status, headers, data)
            kind = faults.pick(LIST_FAULTS) if "part=live" in self.path else None
            if kind:
                return self.fault(kind, [])
            try:
                status, headers, data = self.forward("GET")
            except OSError:
                return self.send(502, [], b"upstream unreachable")
            if "part=live" in self.path and status == 200:
                data = self.rename_crests(data)
            self.send(status, headers, data)

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0") or 0)
            body = self.rfile.read(min(length, 1 << 20))
            kind = None
            if "la-island-state" in self.path:
                try:
                    fixture = json.loads(body).get("fixture_id")
                except (ValueError, AttributeError):
                    fixture = None
                kind = faults.pick(ISLAND_FAULTS, fixture)
            if kind and kind != "late":
                return self.fault(kind, [])
            try:
                status, headers, data = self.forward("POST", body)
            except OSError:
                return self.send(502, [], b"upstream unreachable")
            if kind == "late":
                time.sleep(12)
            self.send(status, headers, data)

    return Handler


def wait_for_port(port, proc, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if proc.poll() is not None:
            sys.exit("soak: tovlin-server exited with %s" % proc.returncode)
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.1)
    sys.exit("soak: tovlin-server did not listen within %d s" % seconds)


def rss_kb(pid):
    """VmRSS and its anonymous, file and shared-memory parts, in kB."""
    out = {}
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                key = line.split(":", 1)[0]
                if key in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                    out[key] = int(line.split()[1])
    except OSError:
        return None
    return out if "VmRSS" in out else None


def app_pid(pid, exe):
    """The app's own process: `pid` itself, or under --wrap the descendant running `exe`."""
    todo = [pid]
    while todo:
        p = todo.pop(0)
        try:
            if os.path.realpath("/proc/%d/exe" % p) == os.path.realpath(exe):
                return p
            with open("/proc/%d/task/%d/children" % (p, p)) as f:
                todo += [int(c) for c in f.read().split()]
        except OSError:
            continue
    return pid


def slope_mb_per_min(samples):
    if len(samples) < 3:
        return 0.0
    xs = [t / 60.0 for t, _ in samples]
    ys = [r / 1024.0 for _, r in samples]
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    den = sum((x - mx) ** 2 for x in xs)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / den if den else 0.0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build", help="build tree with the binaries (default: build)")
    ap.add_argument("--minutes", type=float, default=30.0)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--stall-seconds", type=float, default=25.0, help="how long a stalled reply is held")
    ap.add_argument("--huge-mb", type=int, default=24, help="size of a huge body")
    ap.add_argument("--trace", help="write every request, fault and app log line, timed, to this file")
    ap.add_argument("--samples", help="write every RSS sample (seconds, total, anonymous, file; kB) to this CSV file")
    ap.add_argument("--wrap", default="", help="command the app runs under, e.g. \"heaptrack -o /tmp/notch\"")
    args = ap.parse_args()

    build = os.path.abspath(args.build)
    notch = os.path.join(build, "src/app/tovlin-notch")
    server = os.path.join(build, "src/server/tovlin-server")
    for exe in (notch, server):
        if not os.access(exe, os.X_OK):
            sys.exit("soak: %s is missing; build first" % exe)

    work = tempfile.mkdtemp(prefix="tovlin-soak-")
    key = secrets.token_hex(16)
    up_port, proxy_port = free_port(), free_port()
    env = dict(os.environ, TOVLIN_SERVER_ANON_KEY=key, QT_QPA_PLATFORM="offscreen")
    procs = []
    try:
        srv = subprocess.Popen([server, "--listen", "127.0.0.1:%d" % up_port, "--db", ":memory:", "--speed", "120",
                                "--seed", str(args.seed)], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(srv)
        wait_for_port(up_port, srv)
        faults = Faults(args.seed, args.stall_seconds, args.huge_mb, open(args.trace, "w") if args.trace else None)
        proxy = http.server.ThreadingHTTPServer(("127.0.0.1", proxy_port), make_handler(up_port, proxy_port, faults))
        proxy.daemon_threads = True
        threading.Thread(target=proxy.serve_forever, daemon=True).start()

        display = ":%d" % (100 + os.getpid() % 800)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(xvfb)
        time.sleep(1.0)
        app_env = dict(env, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=os.path.join(work, "config"),
                       XDG_DATA_HOME=os.path.join(work, "data"), XDG_CACHE_HOME=os.path.join(work, "cache"),
                       XDG_RUNTIME_DIR=work, TOVLIN_BACKEND_URL="http://127.0.0.1:%d" % proxy_port,
                       TOVLIN_ANON_KEY=key)
        log_path = os.path.join(work, "notch.log")
        log = open(log_path, "wb")
        crashes = 0

        def start():
            if not faults.trace:
                p = subprocess.Popen(args.wrap.split() + [notch], env=app_env, stdout=log, stderr=subprocess.STDOUT)
            else:
                p = subprocess.Popen(args.wrap.split() + [notch], env=app_env, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT)

                def pump(out=p.stdout):
                    for raw in out:
                        if log.closed:
                            return
                        log.write(raw)
                        log.flush()
                        faults.note(time.time(), "app " + raw.decode("utf-8", "replace").rstrip("\n"))
                threading.Thread(target=pump, daemon=True).start()
            procs.append(p)
            return p

        app = start()
        t0 = time.time()
        end = t0 + args.minutes * 60
        # The last stretch injects nothing, so every failure has been answered
        # (and logged) before the app is stopped.
        drain_from = end - min(args.minutes * 60 / 4, APP_DEADLINE + 10)
        samples, parts = [], []
        while time.time() < end:
            time.sleep(5)
            if time.time() >= drain_from:
                faults.enabled = False
            if app.poll() is not None:
                crashes += 1
                print("soak: tovlin-notch exited with %s; restarting" % app.returncode, flush=True)
                app = start()
                continue
            r = rss_kb(app_pid(app.pid, notch))
            if r:
                samples.append((time.time() - t0, r["VmRSS"]))
                parts.append(r)
        app.terminate()
        try:
            app.wait(10)
        except subprocess.TimeoutExpired:
            app.kill()
        log.close()
        proxy.shutdown()
        if args.samples:
            with open(args.samples, "w") as f:
                f.write("seconds,rss_kb,anon_kb,file_kb\n")
                for (t, r), p in zip(samples, parts):
                    f.write("%.0f,%d,%d,%d\n" % (t, r, p.get("RssAnon", 0), p.get("RssFile", 0)))

        with open(log_path, "rb") as f:
            lines = f.read().decode("utf-8", "replace").splitlines()
        failure_lines = [l for l in lines if FAILURE_LINE.search(l)]
        forged = [l for l in lines if "forged line" in l and not FAILURE_LINE.search(l)]
        injected = sum(n for k, n in faults.counts.items() if k in FAILURE_KINDS)
        warm_at = min(120, args.minutes * 30)
        warm = [s for s in samples if s[0] >= warm_at]
        start_mb = samples[0][1] / 1024 if samples else 0
        # The end is the median sample of the last two minutes: a moment opens
        # the notch for seconds, and its layers would read as growth.
        tail = sorted(range(len(samples)), key=lambda i: samples[i][1])
        tail = [i for i in tail if samples[i][0] >= samples[-1][0] - 120] if samples else []
        end_at = tail[len(tail) // 2] if tail else -1
        end_mb = samples[end_at][1] / 1024 if samples else 0
        warm_mb = warm[0][1] / 1024 if warm else 0
        growth = end_mb - warm_mb
        print("soak: %.1f min, seed %d" % (args.minutes, args.seed))
        print("  faults injected: %s" % ", ".join("%s %d" % kv for kv in sorted(faults.counts.items())))
        print("  crest URLs renamed: %d" % faults.crest_serial)
        print("  RSS: start %.1f MB, after warm-up (%.0f s) %.1f MB, end (median of the last 2 min) %.1f MB, last %.1f MB, "
              "max %.1f MB, slope after warm-up %.3f MB/min"
              % (start_mb, warm_at, warm_mb, end_mb, samples[-1][1] / 1024 if samples else 0,
                 max((r for _, r in samples), default=0) / 1024, slope_mb_per_min(warm)))
        if parts:
            first = next((p for (t, _), p in zip(samples, parts) if t >= warm_at), parts[0])
            print("  RSS parts after warm-up -> end: " + ", ".join(
                "%s %.1f -> %.1f MB" % (k[3:].lower(), first.get(k, 0) / 1024, parts[end_at].get(k, 0) / 1024)
                for k in ("RssAnon", "RssFile", "RssShmem")))
        print("  RSS flat within 5 MB after warm-up: %s (%+.1f MB)" % ("yes" if abs(growth) <= 5 else "NO", growth))
        by_kind = {}
        for l in failure_lines:
            by_kind[line_kind(l)] = by_kind.get(line_kind(l), 0) + 1
        mismatched = []
        rows = []
        for kind in sorted(FAILURE_KINDS | set(by_kind)):
            got, n = by_kind.get(kind, 0), faults.counts.get(kind, 0)
            if got != n:
                mismatched.append(kind)
            rows.append("%s %d lines for %d" % (kind, got, n))
        print("  failure log lines: %d for %d injected failures (%.2f per failure)"
              % (len(failure_lines), injected, len(failure_lines) / injected if injected else 0))
        print("  by kind: " + "; ".join(rows))
        print("  one line per failure: %s" % ("yes" if not mismatched else "NO (" + ", ".join(mismatched) + ")"))
        print("  forged log lines: %d, total log lines: %d, crashes: %d" % (len(forged), len(lines), crashes))
        print("  log kept at %s" % log_path)
        return 1 if crashes or forged or mismatched else 0
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()


if __name__ == "__main__":
    sys.exit(main())
