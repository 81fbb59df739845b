// The view layer's figures for bench/run-all, one "name<TAB>value<TAB>unit"
// line each on stdout, in CPU time of the process (a shared machine preempts;
// CPU time is what a frame costs):
//   - the demonstration card and the opened notch card laid out and painted at
//     scale 2 (median of warm frames),
//   - CPU of one open/close cycle of the notch in a host, until it settles, and
//     how many layouts and paints it took; the layouts and refreshes alone of
//     one stepped by hand,
//   - the opened notch with 5 and with 500 other games: a frame, and one
//     pointer move over the strip,
//   - CPU of one island refresh of the closed notch in a host: a score and
//     its overs change, the view is built again, laid out and painted; of one
//     that shows nothing new (the view gives back its tree); and of one of the
//     opened notch, its scores' pops included.
// Built from the same source against older code too, so a run can set the
// figures side by side: keep to the view layer's and the notch's public API.
//   bench_ui_rows FIXTURES_DIR GAMES_JSON [frames]
#include "demo_tree.h"

#include "backend/games_reply.h"
#include "match/fenwa_props_bridge.h"
#include "notch/notch_view.h"
#include "ui/animation_store.h"
#include "ui/font_registry.h"
#include "ui/host.h"
#include "ui/render.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tovlin;

namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// BENCH_ONLY=name,name runs only those rows (for a profiler).
bool wanted(const char* name) {
  const QByteArray only = qgetenv("BENCH_ONLY");
  return only.isEmpty() || only.split(',').contains(QByteArray(name));
}

void print(const char* name, const char* unit, double value) {
  std::printf("%s\t%.6g\t%s\n", name, value, unit);
  std::fflush(stdout);
}

template <class F>
void row(const char* name, const char* unit, F measure) {
  if (wanted(name)) print(name, unit, double(measure()));
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "bench_ui_rows: cannot read %s\n", qPrintable(path));
    std::exit(2);
  }
  return f.readAll();
}

// Median microseconds of laying out and painting `v` into a size × 2 image.
double frameMicros(const ui::View& v, QSizeF size, int frames) {
  QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  ui::LayoutOptions o;
  o.environment = ui::Environment().withDisplayScale(2).withColorScheme(ui::ColorScheme::Dark);
  std::vector<double> t;
  for (int i = 0; i < frames + 20; ++i) {
    const double c0 = cpuSeconds();
    const ui::LayoutResult r = ui::layout(v, size, o);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      ui::paint(r, p);
    }
    if (i >= 20) t.push_back((cpuSeconds() - c0) * 1e6);  // the first frames warm the caches
  }
  return median(t);
}

NotchViewState stateWith(const std::optional<FenwaPropsBridge>& props, const QList<LiveGame>& games, int others) {
  NotchViewState s;
  s.props = props;
  for (int i = 0; i < others && !games.isEmpty(); ++i) {
    LiveGame g = games[i % games.size()];
    g.id = 700000 + i;
    s.others.push_back(g);
  }
  return s;
}

NotchView openNotch(const NotchViewState& s) {
  NotchView v;
  v.state = s;
  v.open = true;
  return v;
}

// Runs the event loop as the app does (sleeping between events) until the host
// has stopped asking for frames.
void waitUntilSettled(ui::Host& host) {
  QElapsedTimer wall;
  wall.start();
  QTimer tick;  // wakes the loop to look at the host, no busy polling
  tick.start(50);
  do {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  } while ((host.isAnimating() || wall.elapsed() < 60) && wall.elapsed() < 5000);
}

// A shown host drawing the notch, settled, opened and closed by `setOpen`.
struct NotchHost {
  ui::Host host;
  bool open = false;
  explicit NotchHost(const NotchViewState& s) {
    host.resize(400, 300);
    host.setView([this, s] {
      NotchView v;
      v.state = s;
      v.open = open;
      return v.body();
    });
    host.show();
    waitUntilSettled(host);
  }
  void setOpen(bool o) {
    open = o;
    host.invalidate();
  }
};

// Counts the paint events a widget gets.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct Cycle { double cpu = 0, layouts = 0, paints = 0; };

// CPU of the whole process while the notch opens and closes once in a shown
// host (median of `cycles`), with the layouts and paints of one cycle.
Cycle openClose(const NotchViewState& s, int cycles) {
  NotchHost n(s);
  PaintCounter counter;
  n.host.installEventFilter(&counter);
  std::vector<double> t, layouts, paints;
  for (int i = 0; i < cycles; ++i) {
    const int r0 = n.host.renderCount(), p0 = counter.paints;
    const double c0 = cpuSeconds();
    n.setOpen(true);
    waitUntilSettled(n.host);
    n.setOpen(false);
    waitUntilSettled(n.host);
    t.push_back(cpuSeconds() - c0);
    layouts.push_back(n.host.renderCount() - r0);
    paints.push_back(counter.paints - p0);
  }
  return {median(t), median(layouts), median(paints)};
}

// BENCH_SNAPSHOTS=DIR saves frames of one opening and closing as PNGs, to look at.
void snapshots(const NotchViewState& s, const QString& dir) {
  NotchHost n(s);
  for (int phase = 0; phase < 2; ++phase) {
    n.setOpen(phase == 0);
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < 6; ++i) {
      while (wall.elapsed() < 60 * (i + 1)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      n.host.picture().save(QStringLiteral("%1/%2-%3.png").arg(dir, n.open ? "open" : "close").arg(i));
    }
    waitUntilSettled(n.host);
  }
}

// BENCH_FRAMES=DIR saves every frame of one opening and closing at scale 1 and 2,
// stepped 16 ms apart by hand and each painted whole into a cleared image: the
// same frames from any build, for a pixel diff of the transition.
void steppedFrames(const NotchViewState& s, const QString& dir) {
  ui::ensureFontsLoaded();
  for (const int scale : {1, 2}) {
    ui::AnimationStore store;
    ui::LayoutOptions o;
    o.environment = ui::Environment().withDisplayScale(scale);
    o.store = &store;
    QImage image(QSize(400, 300) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    qreal now = 0;
    int frame = 0;
    for (const bool open : {false, true, false}) {
      NotchView v;
      v.state = s;
      v.open = open;
      const ui::View tree = v.body();
      for (int i = 0; i < 200; ++i, now += 0.016) {
        store.beginFrame(now);
        const ui::LayoutResult r = ui::layout(tree, QSizeF(400, 300), o);
        store.endFrame();
        image.fill(Qt::transparent);
        {
          QPainter p(&image);
          ui::paint(r, p);
        }
        image.save(QStringLiteral("%1/s%2-%3.png").arg(dir).arg(scale).arg(frame++, 3, 10, QLatin1Char('0')));
        if (!r.animating && !store.isAnimating()) break;
      }
    }
  }
}

// Median microseconds of CPU that laying out takes over one opening and one
// closing stepped 16 ms apart by hand, nothing painted: each frame refreshes
// the last one where only time moved, as the host does, else lays out whole.
// Out of line, for a profiler to collect alone.
[[gnu::noinline]] double steppedLayoutMicros(const NotchViewState& s, int cycles) {
  ui::AnimationStore store;
  ui::LayoutCache cache;
  ui::LayoutOptions o;
  o.environment = ui::Environment().withDisplayScale(2);
  o.store = &store;
  o.cache = &cache;
  const QSizeF canvas(400, 300);
  std::vector<double> t;
  qreal now = 0;
  ui::LayoutResult r;
  for (int i = 0; i < cycles + 2; ++i) {
    const double c0 = cpuSeconds();
    for (const bool open : {true, false}) {
      NotchView v;
      v.state = s;
      v.open = open;
      const ui::View tree = v.body();
      bool rebuilt = true;
      for (int f = 0; f < 200; ++f, now += 0.016) {
        store.beginFrame(now);
        bool refreshed = !rebuilt && ui::refresh(r, o);
        if (!refreshed) {
          if (!rebuilt) store.beginFrame(now);
          r = ui::layout(tree, canvas, o);
        }
        store.endFrame(refreshed);
        rebuilt = false;
        if (!r.animating && !store.isAnimating()) break;
      }
    }
    if (i >= 2) t.push_back((cpuSeconds() - c0) * 1e6);  // the first cycles warm the caches
  }
  return median(t);
}

// Kept out of line so a profiler can collect the refreshes alone.
[[gnu::noinline]] void refresh(ui::Host& host) {
  host.invalidate();
  waitUntilSettled(host);
}

// CPU of the whole process for one refresh of a settled, closed notch that
// changes the batting side's score and overs (median of `polls`), as the
// simulator's polls do between moments.
double pollMicros(const NotchViewState& s, int polls) {
  NotchViewState state = s;
  ui::Host host;
  host.resize(400, 300);
  host.setView([&state] {
    NotchView v;
    v.state = state;
    return v.body();
  });
  host.show();
  waitUntilSettled(host);
  std::vector<double> t;
  for (int i = 0; i < polls + 3; ++i) {
    state.props->localteamScore = QStringLiteral("%1/3").arg(100 + i);
    state.props->localteamOvers = QStringLiteral("(%1.%2)").arg(10 + i / 6).arg(i % 6);
    const double c0 = cpuSeconds();
    refresh(host);
    if (i >= 3) t.push_back((cpuSeconds() - c0) * 1e6);  // the first polls warm the caches
  }
  return median(t);
}

// CPU of the whole process for one refresh of a settled, closed notch whose
// view gives back the tree it has (median of `polls`): a poll whose reply
// shows nothing new, as most are between two balls.
double samePollMicros(const NotchViewState& s, int polls) {
  NotchView v;
  v.state = s;
  const ui::View tree = v.body();
  ui::Host host;
  host.resize(400, 300);
  host.setView([tree] { return tree; });
  host.show();
  waitUntilSettled(host);
  std::vector<double> t;
  for (int i = 0; i < polls + 3; ++i) {
    const double c0 = cpuSeconds();
    refresh(host);
    if (i >= 3) t.push_back((cpuSeconds() - c0) * 1e6);
  }
  return median(t);
}

// CPU of the whole process for one refresh of the opened, settled notch that
// changes the batting side's score and overs, until its scores' pops settle
// (median of `polls`), with the layouts and paints one took: a poll landing
// while a moment shows the card.
Cycle openPoll(const NotchViewState& s, int polls) {
  NotchViewState state = s;
  ui::Host host;
  host.resize(400, 300);
  host.setView([&state] { return openNotch(state).body(); });
  PaintCounter counter;
  host.installEventFilter(&counter);
  host.show();
  waitUntilSettled(host);
  std::vector<double> t, layouts, paints;
  for (int i = 0; i < polls + 2; ++i) {
    state.props->localteamScore = QStringLiteral("%1/3").arg(100 + i);
    state.props->localteamOvers = QStringLiteral("(%1.%2)").arg(10 + i / 6).arg(i % 6);
    const int r0 = host.renderCount(), p0 = counter.paints;
    const double c0 = cpuSeconds();
    refresh(host);
    if (i < 2) continue;  // the first polls warm the caches
    t.push_back((cpuSeconds() - c0) * 1e6);
    layouts.push_back(host.renderCount() - r0);
    paints.push_back(counter.paints - p0);
  }
  return {median(t), median(layouts), median(paints)};
}

// Median microseconds of one pointer move over the strip of an opened, settled notch.
double pointerMoveMicros(const NotchViewState& s, int moves) {
  ui::Host host;
  host.resize(400, 300);
  host.setView([s] { return openNotch(s).body(); });
  host.show();
  waitUntilSettled(host);
  host.layoutNow();
  std::vector<double> t;
  for (int i = 0; i < moves; ++i) {
    const QPointF at(40 + (i % 300), 220 + (i % 3));
    QMouseEvent e(QEvent::MouseMove, at, host.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    const double c0 = cpuSeconds();
    QApplication::sendEvent(&host, &e);
    t.push_back((cpuSeconds() - c0) * 1e6);
  }
  return median(t);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_ui_rows FIXTURES_DIR GAMES_JSON [frames]\n");
    return 2;
  }
  const QString fixtures = QString::fromLocal8Bit(argv[1]);
  const int frames = argc > 3 ? std::max(20, std::atoi(argv[3])) : 300;
  const std::optional<FenwaPropsBridge> props = FenwaPropsBridge::decode(readAll(fixtures + "/t20_chase.json"));
  const auto games = decodeGamesReply(readAll(QString::fromLocal8Bit(argv[2])));
  if (!games || games->isEmpty()) {
    std::fprintf(stderr, "bench_ui_rows: no games in %s\n", argv[2]);
    return 2;
  }

  const NotchViewState five = stateWith(props, *games, 5), many = stateWith(props, *games, 500);
  if (const QString dir = qEnvironmentVariable("BENCH_SNAPSHOTS"); !dir.isEmpty()) snapshots(five, dir);
  if (const QString dir = qEnvironmentVariable("BENCH_FRAMES"); !dir.isEmpty()) steppedFrames(five, dir);
  row("card.frame", "us", [&] { return frameMicros(ui::demo::card(), {400, 240}, frames); });
  row("notch.card.frame", "us", [&] { return frameMicros(openNotch(five).body(), {400, 260}, frames); });
  row("notch.strip500.frame", "us", [&] { return frameMicros(openNotch(many).body(), {400, 260}, frames / 3); });
  row("notch.pointer5.move", "us", [&] { return pointerMoveMicros(five, frames); });
  row("notch.pointer500.move", "us", [&] { return pointerMoveMicros(many, frames); });
  row("notch.poll.cpu", "us", [&] { return pollMicros(five, std::max(20, frames / 6)); });
  row("notch.samepoll.cpu", "us", [&] { return samePollMicros(five, std::max(20, frames / 6)); });
  if (wanted("notch.openpoll.cpu")) {
    const Cycle c = openPoll(five, std::max(9, frames / 30));
    print("notch.openpoll.cpu", "us", c.cpu);
    print("notch.openpoll.layouts", "frames", c.layouts);
    print("notch.openpoll.paints", "frames", c.paints);
  }
  row("notch.openclose.layout", "us", [&] { return steppedLayoutMicros(five, std::max(9, frames / 10)); });
  if (wanted("notch.openclose.cpu")) {
    // BENCH_CYCLES=N: a longer run for a profiler.
    const int cycles = std::max(1, qEnvironmentVariableIntValue("BENCH_CYCLES"));
    const Cycle c = openClose(five, qEnvironmentVariableIsSet("BENCH_CYCLES") ? cycles : 5);
    print("notch.openclose.cpu", "s", c.cpu);
    print("notch.openclose.layouts", "frames", c.layouts);
    print("notch.openclose.paints", "frames", c.paints);
  }
  return 0;
}
