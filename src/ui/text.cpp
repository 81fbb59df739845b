/*
 * Text as a leaf of the view tree. A text node holds runs whose font and colour may be unset; when
 * it is measured, placed or asked for a baseline, it resolves them against the environment, has
 * the measurer fit the result to the proposal and keeps that fit in the layout cache. Size,
 * baselines and drawing thus come from the same fit for the same proposal. The Text methods never
 * change a node: they copy the runs, edit the copy and build a new text.
 */
#include "ui/text.h"

#include "ui/layout_cache.h"
#include "ui/node.h"


namespace tovlin::ui {

using namespace detail;

QString TextRequest::plainText() const {
  QString s;
  for (const ResolvedRun& r : runs) s += r.text;
  return s;
}

namespace {

class TextNode final : public Node {
 public:
  bool memoized() const override { return false; }
  explicit TextNode(std::vector<TextRun> runs) : runs_(std::move(runs)) {}
  NodeKind kind() const override { return NodeKind::Text; }
  bool internable() const override { return true; }
  bool sameParams(const Node& o) const override {
    return runs_ == static_cast<const TextNode&>(o).runs_;
  }
  size_t paramsHash() const override {
    size_t h = 0;
    // The hash takes in just the text and font size of the runs; colours and other font traits are
    // left to sameParams(). Equal runs still hash equal, which is what a hash must keep.
    for (const TextRun& r : runs_) h = qHashMulti(h, r.text, r.font ? r.font->size : 0);
    return h;
  }
  const std::vector<TextRun>& runs() const { return runs_; }
  QString string() const {
    QString s;
    for (const TextRun& r : runs_) s += r.text;
    return s;
  }

  void place(LayoutNode& out, const Proposal& p, LayoutContext& ctx) const override {
    out.text = string();
    out.textFit = fit(p, ctx);
  }
  void paint(const LayoutNode& n, PaintContext& pc) const override {
    if (n.textFit && n.textFit->drawing) n.textFit->drawing->draw(*pc.painter, n.frame.topLeft());
  }
  std::optional<qreal> explicitGuide(Guide g, QSizeF, const Proposal& p, LayoutContext& ctx) const override {
    if (g == Guide::FirstTextBaseline) return fit(p, ctx)->firstBaseline;
    if (g == Guide::LastTextBaseline) return fit(p, ctx)->lastBaseline;
    return std::nullopt;
  }

 protected:
  QSizeF measure(const Proposal& p, LayoutContext& ctx) const override { return fit(p, ctx)->size; }

 private:
  std::shared_ptr<const TextFit> fit(const Proposal& p, LayoutContext& ctx) const {
    // measure(), place() and explicitGuide() come here with their proposal, so a repeated question
    // is answered from the cache instead of measuring again.
    const SizeKey key = memoKey(this, ctx, p);
    if (const auto* f = ctx.cache->texts.find(key, ctx.cache->generation)) return *f;
    return ctx.cache->texts.insert(key, std::make_shared<const TextFit>(compute(p, ctx)), shared_from_this(), ctx.env,
                                   ctx.cache->generation);
  }

  TextFit compute(const Proposal& p, LayoutContext& ctx) const {
    const Environment& env = ctx.env;
    TextRequest rq;
    const Font font = env.get<FontKey>();
    const QColor fg = foreground(env).color(env.colorScheme());
    rq.runs.reserve(runs_.size());
    // A run's own font and colour win over the environment's, so one text can mix both kinds.
    for (const TextRun& r : runs_)
      rq.runs.push_back({r.text, r.font.value_or(font), r.color ? r.color->color(env.colorScheme()) : fg});
    rq.lineLimit = env.get<LineLimitKey>();
    rq.minimumScaleFactor = env.get<MinimumScaleFactorKey>();
    rq.allowsTightening = env.get<AllowsTighteningKey>();
    rq.alignment = env.get<MultilineTextAlignmentKey>();
    rq.truncation = env.get<TruncationModeKey>();
    // An infinite proposal asks for the largest size, which the measurer knows as no bound at all:
    // 200 stays 200, infinity becomes nothing.
    auto bounded = [](std::optional<qreal> v) -> std::optional<qreal> {
      if (v && std::isinf(*v)) return std::nullopt;
      return v;
    };
    return ctx.measurer->fit(rq, bounded(p.width), bounded(p.height));
  }

  std::vector<TextRun> runs_;
};

const TextNode& textNode(const View& v) { return static_cast<const TextNode&>(*v.node()); }

}  // namespace

Text::Text(const QString& s) : View(std::make_shared<TextNode>(std::vector<TextRun>{{s, {}, {}}})) {}
Text::Text(std::vector<TextRun> runs) : View(std::make_shared<TextNode>(std::move(runs))) {}

// Runs that already have a font keep it: in (a.font(x) + b).font(y), a stays in x and b gets y.
Text Text::font(const Font& f) const {
  std::vector<TextRun> r = runs();
  for (TextRun& run : r)
    if (!run.font) run.font = f;
  return Text(std::move(r));
}

Text Text::foregroundColor(const Paint& p) const {
  std::vector<TextRun> r = runs();
  for (TextRun& run : r)
    if (!run.color) run.color = p;
  return Text(std::move(r));
}

const std::vector<TextRun>& Text::runs() const { return textNode(*this).runs(); }
QString Text::string() const { return textNode(*this).string(); }

Text operator+(const Text& a, const Text& b) {
  std::vector<TextRun> r = a.runs();
  r.insert(r.end(), b.runs().begin(), b.runs().end());
  return Text(std::move(r));
}

int fewestFittingLines(TextRequest request, qreal width, int mostLines, TextMeasurer& measurer) {
  // Height is left unbounded, so truncation here can come only from the width and the line count
  // under test.
  auto fits = [&](const TextRequest& r, int lines) {
    TextRequest one = r;
    one.lineLimit = lines;
    return !measurer.fit(one, width, std::nullopt).truncated;
  };
  if (fits(request, 1) || mostLines <= 1) return 1;
  // A word wider than a line would be split inside it: more lines do not help.
  const QStringList words = request.plainText().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& w : words) {
    TextRequest word = request;
    // Words lose their run when the text is joined, so they are measured in the first run's font.
    // A word exists only if some run has text, so front() is there.
    word.runs = {ResolvedRun{w, request.runs.front().font, request.runs.front().color}};
    if (!fits(word, 1)) return mostLines;
  }
  // One line has already failed, and mostLines is the answer when all else fails, so neither is
  // tried: with mostLines 4, this measures 2 and 3.
  for (int n = 2; n < mostLines; ++n)
    if (fits(request, n)) return n;
  return mostLines;
}

}  // namespace tovlin::ui
