/*
 * Shows a named icon as one glyph of the symbol font in a square box. The name is looked up when
 * painting, so an unknown name still takes up room but draws nothing. Modifiers work on a copy of
 * the node and return a new symbol, which leaves views that share the earlier node unchanged.
 */
#include "ui/symbol.h"

#include "ui/font_registry.h"
#include "ui/node.h"

#include <QHash>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <cmath>

namespace tovlin::ui {

using namespace detail;

namespace {

// The macro turns each entry of the included list into a table row; the table is built once, on
// first use.
const QHash<QString, char16_t>& codepoints() {
  static const QHash<QString, char16_t> map = {
#define TOVLIN_SYMBOL(name, codepoint) {QStringLiteral(name), codepoint},
#include "ui/symbol_glyphs.inc"
#undef TOVLIN_SYMBOL
  };
  return map;
}

class SymbolNode final : public Node {
 public:
  bool memoized() const override { return false; }
  QString name;
  std::optional<qreal> size;
  bool resizable = false;

  NodeKind kind() const override { return NodeKind::Symbol; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override {
    const auto& n = static_cast<const SymbolNode&>(o);
    return name == n.name && size == n.size && resizable == n.resizable;
  }
  size_t paramsHash() const override { return qHashMulti(0, name, hashOf(size), resizable); }
  void place(LayoutNode& out, const Proposal&, LayoutContext&) const override { out.text = name; }
  void paint(const LayoutNode& n, PaintContext& pc) const override {
    auto cp = codepoints().constFind(name);
    if (cp == codepoints().constEnd()) return;
    const qreal side = std::min(n.frame.width(), n.frame.height());
    if (side <= 0) return;
    // Centres the square in the frame: a 30 × 20 frame gives a side of 20, starting 5 from the
    // left.
    const QPointF o = n.frame.center() - QPointF(side / 2, side / 2);
    QPainter& p = *pc.painter;
    p.save();
    p.setPen(foreground(n.env).color(n.env.colorScheme()));
    // Through the glyph cache: the icon's em square, sitting on the baseline, fills the box.
    const QRawFont& raw = rawFontAt(side);
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(raw.glyphIndexesForString(QString(QChar(cp.value()))));
    run.setPositions({QPointF(0, 0)});
    p.drawGlyphRun(o + QPointF(0, side), run);
    p.restore();
  }

  // Keys are sizes in 1/64 pixel, so 16 becomes 1024. The table is per thread because a QRawFont
  // belongs to the thread that made it. A miss may clear or regrow the table, so use the returned
  // reference before the next call.
  static const QRawFont& rawFontAt(qreal px) {
    thread_local QHash<int, QRawFont>* fonts = new QHash<int, QRawFont>();
    const int key = int(std::lround(px * 64));
    auto it = fonts->find(key);
    if (it == fonts->end()) {
      if (fonts->size() > 32) fonts->clear();
      it = fonts->insert(key, QRawFont::fromFont(symbolQFont(96)));
      it->setPixelSize(px);
    }
    return it.value();
  }
  // Puts the baseline at 85% of the height, so an icon 20 high lines up with neighbouring text at
  // 17.
  std::optional<qreal> explicitGuide(Guide g, QSizeF s, const Proposal&, LayoutContext&) const override {
    if (g == Guide::FirstTextBaseline || g == Guide::LastTextBaseline) return s.height() * 0.85;
    return std::nullopt;
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override {
    if (resizable) {
      // An infinite offer counts as none. Offered 40 by infinity the icon is 40 square; its own
      // size matters only when neither side is finite.
      auto finite = [](std::optional<qreal> v) { return v && !std::isinf(*v) ? v : std::nullopt; };
      const qreal own = size.value_or(ctx.env.get<FontKey>().size);
      const auto w = finite(p.width), h = finite(p.height);
      const qreal side = w && h ? std::min(*w, *h) : w ? *w : h ? *h : own;
      return {side, side};
    }
    // Glyphs are drawn a little larger than the text they sit beside, as platform symbols are.
    const qreal s = size.value_or(ctx.env.get<FontKey>().size * 1.15);
    return {s, s};
  }
};

// The view must hold a SymbolNode, since the cast is unchecked.
std::shared_ptr<SymbolNode> copyOf(const View& v) {
  return std::make_shared<SymbolNode>(static_cast<const SymbolNode&>(*v.node()));
}

}  // namespace

Symbol::Symbol(const QString& name) {
  auto n = std::make_shared<SymbolNode>();
  n->name = name;
  node_ = n;
}

Symbol Symbol::resizable() const {
  auto n = copyOf(*this);
  n->resizable = true;
  Symbol s(*this);
  s.node_ = n;
  return s;
}

Symbol Symbol::size(qreal points) const {
  auto n = copyOf(*this);
  n->size = sane(points);
  Symbol s(*this);
  s.node_ = n;
  return s;
}

bool isKnownSymbol(const QString& name) { return codepoints().contains(name); }

}  // namespace tovlin::ui
