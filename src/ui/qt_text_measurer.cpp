#include "ui/qt_text_measurer.h"

#include "ui/font_registry.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QHash>
#include <QGlyphRun>
#include <QTextLayout>

#include <cmath>

namespace tovlin::ui {

namespace {

constexpr qreal kUnbounded = 1e7;

struct Laid {
  std::shared_ptr<QTextLayout> layout;
  std::vector<qreal> widths;
  qreal maxWidth = 0;
  qreal height = 0;
  int lines = 0;
};

std::vector<ResolvedRun> slice(const std::vector<ResolvedRun>& runs, int from, int to) {
  std::vector<ResolvedRun> out;
  int pos = 0;
  for (const ResolvedRun& r : runs) {
    const int a = std::max(from, pos), b = std::min(to, pos + int(r.text.size()));
    if (a < b) out.push_back({r.text.mid(a - pos, b - a), r.font, r.color});
    pos += int(r.text.size());
  }
  return out;
}

}  // namespace

// Qt's font cache drops font engines nobody holds a little while after their
// last use, and making one again asks fontconfig (about a millisecond each):
// a card opened a minute after the last one, or a score fitted at sizes its
// search tried before, paid that for every size again. A font of each size
// measured lately is held, loaded, so its engine stays (about 6 KB each).
// Engines are made for whole pixel sizes, so one font stands for its size.
// Registering a face (the embedded ones register when first used: the
// symbols' at the first opening, a heavier weight at the first result) empties
// Qt's cache: what was held before holds nothing, and is held again.
class QtTextMeasurer::KeptFonts {
 public:
  QFont font(const Font& f, qreal scale, bool tight) {
    QFont q = toQFont(f, scale, tight);
    if (const int g = fontDatabaseGeneration(); g != generation_) {
      generation_ = g;
      map_.clear();
      lru_.clear();
    }
    const Key key{qRound(q.pointSizeF()), int(f.weight), int(f.design), int(f.width), f.italic};
    auto it = map_.find(key);
    if (it != map_.end()) {
      lru_.splice(lru_.begin(), lru_, it.value());
      return q;
    }
    QFont held(q, measureDevice());
    QFontMetricsF(held).ascent();  // loads the engine
    lru_.emplace_front(key, held);
    map_.insert(key, lru_.begin());
    if (lru_.size() > kCapacity) {
      map_.remove(lru_.back().first);
      lru_.pop_back();
    }
    return q;
  }

 private:
  static constexpr size_t kCapacity = 48;
  struct Key {
    int pixels, weight, design, width;
    bool italic;
    bool operator==(const Key&) const = default;
  };
  friend size_t qHash(const Key& k, size_t seed) {
    return qHashMulti(seed, k.pixels, k.weight, k.design, k.width, k.italic);
  }
  std::list<std::pair<Key, QFont>> lru_;
  QHash<Key, std::list<std::pair<Key, QFont>>::iterator> map_;
  int generation_ = -1;
};

namespace {

Laid lay(QtTextMeasurer::KeptFonts& fonts, const std::vector<ResolvedRun>& runs, qreal scale, bool tight, qreal width,
         int maxLines) {
  QString text;
  QList<QTextLayout::FormatRange> formats;
  for (const ResolvedRun& r : runs) {
    QTextLayout::FormatRange fr;
    fr.start = int(text.size());
    fr.length = int(r.text.size());
    fr.format.setFont(fonts.font(r.font, scale, tight));
    fr.format.setForeground(r.color);
    formats.push_back(fr);
    text += r.text;
  }
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  Laid out;
  const QFont base = fonts.font(runs.empty() ? Font{} : runs.front().font, scale, tight);
  out.layout = std::make_shared<QTextLayout>(text, base, measureDevice());
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  opt.setUseDesignMetrics(true);
  out.layout->setTextOption(opt);
  out.layout->setFormats(formats);
  out.layout->setCacheEnabled(true);
  out.layout->beginLayout();
  qreal y = 0;
  for (;;) {
    QTextLine line = out.layout->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
    const qreal w = line.naturalTextWidth();
    out.widths.push_back(w);
    out.maxWidth = std::max(out.maxWidth, w);
    ++out.lines;
    if (out.lines > maxLines + 1) break;  // enough to know it does not fit
  }
  out.layout->endLayout();
  out.height = y;
  return out;
}

// The fitted lines as glyph runs with their colours, gathered once: drawing
// them again each frame skips the text engine.
class LayoutDrawing final : public TextDrawing {
 public:
  LayoutDrawing(std::shared_ptr<QTextLayout> l, std::vector<qreal> xs) {
    const QList<QTextLayout::FormatRange> formats = l->formats();
    for (int i = 0; i < l->lineCount() && i < int(xs.size()); ++i) {
      const QTextLine line = l->lineAt(i);
      const int a = line.textStart(), b = line.textStart() + line.textLength();
      for (const QTextLayout::FormatRange& f : formats) {
        const int from = std::max(a, f.start), to = std::min(b, f.start + f.length);
        if (from >= to) continue;
        const QColor color = f.format.foreground().color();
        for (const QGlyphRun& run : l->glyphRuns(from, to - from))
          runs_.push_back({run, color, QPointF(xs[size_t(i)], 0)});
      }
    }
  }
  void draw(QPainter& p, QPointF topLeft) const override {
    const QPen old = p.pen();
    for (const Run& r : runs_) {
      p.setPen(r.color);
      p.drawGlyphRun(topLeft + r.offset, r.glyphs);
    }
    p.setPen(old);
  }

 private:
  struct Run {
    QGlyphRun glyphs;
    QColor color;
    QPointF offset;
  };
  std::vector<Run> runs_;
};

}  // namespace

namespace {

// The fit of the lines `l` laid out: sizes, baselines, what is shown, the glyph runs.
TextFit finish(TextFit out, const Laid& l, const TextRequest& rq, qreal scale, bool tight) {
  out.scale = scale;
  out.tightened = tight;
  out.lineCount = l.lines;
  out.size = QSizeF(l.maxWidth, l.height);
  if (l.lines > 0) {
    out.firstBaseline = l.layout->lineAt(0).ascent();
    const QTextLine last = l.layout->lineAt(l.lines - 1);
    out.lastBaseline = last.y() + last.ascent();
  }
  std::vector<qreal> xs;
  QStringList shown;
  const QString laidText = l.layout->text();
  for (int i = 0; i < l.lines; ++i) {
    const qreal w = l.widths[size_t(i)];
    qreal x = 0;
    if (rq.alignment == TextAlignment::Center) x = (l.maxWidth - w) / 2;
    if (rq.alignment == TextAlignment::Trailing) x = l.maxWidth - w;
    xs.push_back(x);
    const QTextLine line = l.layout->lineAt(i);
    QString s = laidText.mid(line.textStart(), line.textLength());
    s.remove(QChar::LineSeparator);
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    shown << s;
  }
  out.shownText = shown.join(QLatin1Char('\n'));
  out.drawing = std::make_shared<LayoutDrawing>(l.layout, std::move(xs));
  return out;
}

}  // namespace

bool QtTextMeasurer::Key::operator==(const Key& o) const {
  return width == o.width && height == o.height && request.lineLimit == o.request.lineLimit &&
         request.minimumScaleFactor == o.request.minimumScaleFactor &&
         request.allowsTightening == o.request.allowsTightening && request.alignment == o.request.alignment &&
         request.truncation == o.request.truncation && request.runs == o.request.runs;
}

size_t qHash(const QtTextMeasurer::Key& k, size_t seed) {
  size_t h = qHashMulti(seed, k.width.value_or(-1), k.height.value_or(-1), k.request.lineLimit,
                        k.request.minimumScaleFactor, k.request.allowsTightening, int(k.request.alignment));
  for (const ResolvedRun& r : k.request.runs)
    h = qHashMulti(h, r.text, r.font.size, int(r.font.weight), int(r.font.design), int(r.font.width), r.font.italic,
                   r.color.rgba());
  return h;
}

QtTextMeasurer::QtTextMeasurer(int capacity) : capacity_(std::max(16, capacity)), fonts_(std::make_unique<KeptFonts>()) {}

QtTextMeasurer::~QtTextMeasurer() = default;

void QtTextMeasurer::clear() {
  lru_.clear();
  map_.clear();
}

TextFit QtTextMeasurer::fit(const TextRequest& rq, std::optional<qreal> width, std::optional<qreal> height) {
  // One line is one line at any height: the layout's many height proposals
  // share one entry.
  if (rq.lineLimit == 1) height.reset();
  Key key{rq, width, height};
  auto it = map_.find(key);
  if (it != map_.end()) {
    lru_.splice(lru_.begin(), lru_, it.value());
    return it.value()->second;
  }
  TextFit f;
  std::optional<qreal> naturalWidth;
  if (width && *width < kUnbounded) {
    // A stack asks a text at its smallest (no width) before its ideal: the
    // ideal, asked next anyway, tells whether anything but the ellipsis could show.
    if (*width <= 0 && rq.lineLimit == 1) fit(rq, std::nullopt, height);
    auto natural = map_.find(Key{rq, std::nullopt, height});
    if (natural != map_.end()) {
      const TextFit& n = natural.value()->second;
      naturalWidth = n.size.width();
      // Lines that fit the width whole break where they break at no width.
      if (!n.truncated && !n.tightened && n.scale == 1 && n.size.width() <= *width) f = n;
    }
  }
  if (!f.drawing) f = compute(rq, width, height, naturalWidth);
  lru_.emplace_front(key, f);
  map_.insert(std::move(key), lru_.begin());
  while (int(lru_.size()) > capacity_) {
    map_.remove(lru_.back().first);
    lru_.pop_back();
  }
  return f;
}

TextFit QtTextMeasurer::compute(const TextRequest& rq, std::optional<qreal> width, std::optional<qreal> height,
                                std::optional<qreal> naturalWidth) {
  TextFit out;
  if (rq.plainText().isEmpty()) return out;
  const qreal W = width ? std::max<qreal>(0, *width) : kUnbounded;
  int limit = rq.lineLimit > 0 ? rq.lineLimit : 1 << 20;
  if (height) {
    const Laid one = lay(*fonts_, rq.runs, 1, false, kUnbounded, 1);
    const qreal lh = one.lines > 0 ? one.height / one.lines : 1;
    limit = std::min(limit, std::max(1, int(std::floor(*height / lh + 1e-6))));
  }
  auto fitsIn = [&](const Laid& l) { return l.lines <= limit && l.maxWidth <= W + 0.01; };

  qreal scale = 1;
  bool tight = false;
  // One line cut at its tail, at no width, of a text a point wide even at its
  // smallest scale: the search below fails at every scale and keeps no letter,
  // only the ellipsis at the smallest scale. That one layout is made at once.
  if (W <= 0 && limit == 1 && rq.truncation == TruncationMode::Tail && naturalWidth &&
      *naturalWidth * std::min<qreal>(1, rq.minimumScaleFactor) > 1) {
    if (rq.minimumScaleFactor < 1) {
      scale = rq.minimumScaleFactor;
      tight = rq.allowsTightening;
    }
    ResolvedRun ell = rq.runs.front();
    for (const ResolvedRun& r : rq.runs)
      if (!r.text.isEmpty()) { ell = r; break; }
    ell.text = QString(QChar(0x2026));
    Laid bare = lay(*fonts_, {ell}, scale, tight, W, limit);
    if (!fitsIn(bare)) {
      out.truncated = true;
      return finish(std::move(out), bare, rq, scale, tight);
    }
    scale = 1;
    tight = false;
  }
  Laid l = lay(*fonts_, rq.runs, 1, false, W, limit);
  if (!fitsIn(l) && rq.allowsTightening) {
    Laid t = lay(*fonts_, rq.runs, 1, true, W, limit);
    if (fitsIn(t)) { l = t; tight = true; }
  }
  if (!fitsIn(l) && rq.minimumScaleFactor < 1) {
    tight = rq.allowsTightening;
    const qreal lo0 = rq.minimumScaleFactor;
    Laid atMin = lay(*fonts_, rq.runs, lo0, tight, W, limit);
    if (fitsIn(atMin)) {
      qreal lo = lo0, hi = 1;
      Laid best = atMin;
      for (int i = 0; i < 7; ++i) {
        const qreal mid = (lo + hi) / 2;
        Laid m = lay(*fonts_, rq.runs, mid, tight, W, limit);
        if (fitsIn(m)) { lo = mid; best = m; } else { hi = mid; }
      }
      scale = lo;
      l = best;
    } else {
      scale = lo0;
      l = atMin;
    }
  }
  if (!fitsIn(l)) {
    // Keep the lines before the last allowed one; the rest is cut at the tail.
    const int keep = std::min(limit, std::max(1, l.lines)) - 1;
    const int lastStart = keep > 0 ? l.layout->lineAt(keep).textStart() : 0;
    const int total = int(rq.plainText().size());
    const QString plain = rq.plainText();
    auto candidate = [&](int count) {
      std::vector<ResolvedRun> r = slice(rq.runs, 0, lastStart + count);
      while (!r.empty() && r.back().text.endsWith(QLatin1Char(' '))) r.back().text.chop(1);
      ResolvedRun ell = rq.runs.back();
      for (const ResolvedRun& x : slice(rq.runs, std::max(0, lastStart + count - 1), lastStart + std::max(1, count))) ell = x;
      ell.text = QString(QChar(0x2026));
      r.push_back(ell);
      return r;
    };
    auto ok = [&](int count) {
      Laid c = lay(*fonts_, candidate(count), scale, tight, W, limit);
      return fitsIn(c);
    };
    const bool elideTail = rq.truncation == TruncationMode::Tail || W >= kUnbounded;
    int lo = 0, hi = elideTail ? total - lastStart : 0;  // head and middle elide below, keeping no count
    // No width at all (a layout asking for a text's smallest size) keeps not
    // even the ellipsis: one try instead of the whole search.
    std::optional<Laid> bare;
    if (hi > 0 && W <= 0) {
      Laid c = lay(*fonts_, candidate(0), scale, tight, W, limit);
      if (!fitsIn(c)) { hi = 0; bare = std::move(c); }
    }
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      if (ok(mid)) lo = mid; else hi = mid - 1;
    }
    // Do not split a surrogate pair.
    if (lo > 0 && plain.at(lastStart + lo - 1).isHighSurrogate()) --lo;
    if (!elideTail) {
      // Head and middle elision of the last line, in the style of its first run.
      std::vector<ResolvedRun> r = slice(rq.runs, 0, lastStart);
      const std::vector<ResolvedRun> rest = slice(rq.runs, lastStart, total);
      ResolvedRun last = rest.empty() ? rq.runs.back() : rest.front();
      QString remainder;
      for (const ResolvedRun& x : rest) remainder += x.text;
      const QFontMetricsF fm(toQFont(last.font, scale, tight), measureDevice());
      last.text = fm.elidedText(remainder.simplified(),
                                rq.truncation == TruncationMode::Head ? Qt::ElideLeft : Qt::ElideMiddle, W);
      r.push_back(last);
      l = lay(*fonts_, r, scale, tight, W, limit);
    } else {
      l = lo == 0 && bare ? std::move(*bare) : lay(*fonts_, candidate(lo), scale, tight, W, limit);
    }
    out.truncated = true;
  }
  return finish(std::move(out), l, rq, scale, tight);
}

TextMeasurer& defaultTextMeasurer() {
  // Never destroyed: its fits hold glyph runs, whose font engines must not be
  // freed after Qt's own tables are gone. An exit() with the application still
  // up (Qt's X11 plugin calls one when the display goes away) destroys those
  // tables before this would be.
  static QtTextMeasurer* m = new QtTextMeasurer();
  return *m;
}

}  // namespace tovlin::ui
