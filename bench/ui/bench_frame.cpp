// One frame of the view layer: about two hundred nodes laid out and painted
// into a 400 × 240 point image at scale 2, with warm text and path caches.
#include "demo_tree.h"

#include "ui/animation_store.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <fstream>

using namespace tovlin::ui;

namespace {

// The second field of statm is the resident size in pages, so with 4096-byte pages a count of 5000
// gives 20000 KB. An unreadable file leaves it at 0.
long residentKb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int countNodes(const LayoutNode& n) {
  int c = 1;
  for (const LayoutNode& k : n.children) c += countNodes(k);
  return c;
}

// The 800 × 480 pixels at ratio 2 make the 400 × 240 points that frame() lays out. With a store,
// layout must run between beginFrame and endFrame; a null store skips both. The fill clears the
// last frame, which would otherwise show through translucent pixels.
struct Canvas {
  QImage image{800, 480, QImage::Format_ARGB32_Premultiplied};
  Canvas() { image.setDevicePixelRatio(2); }
  void frame(const View& v, AnimationStore* store, qreal t) {
    if (store) store->beginFrame(t);
    LayoutOptions o;
    o.environment = Environment().withDisplayScale(2);
    o.store = store;
    const LayoutResult r = layout(v, {400, 240}, o);
    if (store) store->endFrame();
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(r, p);
  }
};

// The tree is built once and the first frame drawn before timing, so the loop measures neither
// construction nor cold caches.
void BM_LayoutAndPaint(benchmark::State& state) {
  Canvas c;
  const View v = demo::card();
  c.frame(v, nullptr, 0);
  for (auto _ : state) c.frame(v, nullptr, 0);
  state.counters["nodes"] = countNodes(layout(v, {400, 240}));
}
BENCHMARK(BM_LayoutAndPaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Here each timed frame also builds its tree, while one store lives through the run and sees time
// advance by 1/60 s.
void BM_BuildLayoutAndPaint(benchmark::State& state) {
  Canvas c;
  AnimationStore store;
  c.frame(demo::card(), &store, 0);
  qreal t = 0;
  for (auto _ : state) c.frame(demo::card(), &store, t += 1.0 / 60);
}
BENCHMARK(BM_BuildLayoutAndPaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LayoutOnly(benchmark::State& state) {
  const View v = demo::card();
  layout(v, {400, 240});
  for (auto _ : state) benchmark::DoNotOptimize(layout(v, {400, 240}));
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMicrosecond);

// 100 000 frames with rebuilt trees, a store and changing scores: resident memory
// once the bounded caches are warm (frame 10 000) against after the last frame.
void BM_MemoryOver100kFrames(benchmark::State& state) {
  // One iteration holds the whole run. The score changes every 600 frames; by frame 10 000 the
  // argument has reached 16, so all ten scores and eight strip rotations have been drawn before
  // the warm reading.
  for (auto _ : state) {
    Canvas c;
    AnimationStore store;
    long warm = 0;
    qreal t = 0;
    for (int i = 0; i < 100000; ++i) {
      c.frame(demo::card((i / 600) % 20), &store, t += 1.0 / 60);
      if (i == 9999) warm = residentKb();
    }
    state.counters["rss_warm_kb"] = double(warm);
    state.counters["rss_end_kb"] = double(residentKb());
    state.counters["growth_kb"] = double(residentKb() - warm);
  }
}
BENCHMARK(BM_MemoryOver100kFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which picks its platform plugin when constructed;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
