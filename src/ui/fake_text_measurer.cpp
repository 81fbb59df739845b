/*
 * Computes text layout from arithmetic alone, with no real font. The runs are flattened into
 * glyphs that each carry their font size, and wrap breaks them into lines for a given character
 * width and scale. The fit method first tries the natural width, then tightening at full size,
 * then shrinking, and cuts the text with an ellipsis if it still does not fit. The size, baselines
 * and shown text all come from the final lines.
 */
#include "ui/fake_text_measurer.h"

#include <cmath>

namespace tovlin::ui {

namespace {

struct Glyph { QChar c; qreal size; };
using Line = std::vector<Glyph>;

qreal lineWidth(const Line& l, qreal perChar, qreal scale) {
  qreal w = 0;
  for (const Glyph& g : l) w += perChar * g.size * scale;
  return w;
}

// Greedy wrapping at spaces; a word longer than the width breaks anywhere.
std::vector<Line> wrap(const std::vector<Glyph>& text, qreal width, qreal perChar, qreal scale) {
  std::vector<Line> lines;
  Line cur;
  qreal curW = 0;
  size_t i = 0;
  auto cw = [&](const Glyph& g) { return perChar * g.size * scale; };
  while (i < text.size()) {
    if (text[i].c == QLatin1Char('\n')) {
      lines.push_back(cur);
      cur.clear();
      curW = 0;
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j].c != QLatin1Char(' ') && text[j].c != QLatin1Char('\n')) ++j;
    qreal wordW = 0;
    for (size_t k = i; k < j; ++k) wordW += cw(text[k]);
    // The space already on the line counts here: at 5 per character and width 20, "ab " takes 15
    // and "cd" 10, so "cd" starts a new line.
    if (!cur.empty() && curW + wordW > width + 1e-9) {
      while (!cur.empty() && cur.back().c == QLatin1Char(' ')) cur.pop_back();
      lines.push_back(cur);
      cur.clear();
      curW = 0;
    }
    for (size_t k = i; k < j; ++k) {
      // Breaks inside a word only if the word alone exceeds the width: at 5 per character and
      // width 12, "abcde" becomes "ab", "cd", "e". A line takes at least one glyph, however narrow
      // the width.
      if (!cur.empty() && curW + cw(text[k]) > width + 1e-9 && wordW > width) {
        lines.push_back(cur);
        cur.clear();
        curW = 0;
      }
      cur.push_back(text[k]);
      curW += cw(text[k]);
    }
    i = j;
    if (i < text.size() && text[i].c == QLatin1Char(' ')) {
      cur.push_back(text[i]);
      curW += cw(text[i]);
      ++i;
    }
  }
  // Pushed even when empty, so the result has at least one line and a trailing newline yields an
  // empty last one.
  lines.push_back(cur);
  for (Line& l : lines)
    while (!l.empty() && l.back().c == QLatin1Char(' ')) l.pop_back();
  return lines;
}

}  // namespace

TextFit FakeTextMeasurer::fit(const TextRequest& rq, std::optional<qreal> width, std::optional<qreal> height) {
  ++calls;
  std::vector<Glyph> glyphs;
  qreal size = 0;
  for (const ResolvedRun& r : rq.runs) {
    // Counts UTF-16 units, so a character outside the basic plane is two glyphs wide.
    for (QChar c : r.text) glyphs.push_back({c, r.font.size});
    size = std::max(size, r.font.size);
  }
  TextFit out;
  if (glyphs.empty()) return out;  // an empty text takes no room
  const qreal W = width ? std::max<qreal>(0, *width) : 1e12;
  int limit = rq.lineLimit > 0 ? rq.lineLimit : 1 << 20;
  // Lines are counted at full scale, and at least one is allowed: height 50 at size 10 gives 50 /
  // 12, so 4 lines. Shrinking the text later does not raise this limit.
  if (height) limit = std::min(limit, std::max(1, int(std::floor(*height / (lineHeight * size) + 1e-9))));

  auto fits = [&](qreal scale, qreal perChar) {
    const auto lines = wrap(glyphs, W, perChar, scale);
    if (int(lines.size()) > limit) return false;
    // Needed besides the line count, since wrap leaves a single glyph wider than the width on its
    // own line.
    for (const Line& l : lines)
      if (lineWidth(l, perChar, scale) > W + 1e-9) return false;
    return true;
  };

  qreal scale = 1, perChar = charWidth;
  bool tight = false;
  if (!fits(1, charWidth)) {
    if (rq.allowsTightening && fits(1, tightCharWidth)) {
      tight = true;
    } else if (rq.minimumScaleFactor < 1) {
      const qreal pc = rq.allowsTightening ? tightCharWidth : charWidth;
      qreal lo = rq.minimumScaleFactor, hi = 1;
      if (fits(lo, pc)) {
        // Twenty halvings close in on the largest scale that fits. Only a fitting value is stored
        // in lo, so the scale taken from it fits too.
        for (int it = 0; it < 20; ++it) {
          const qreal mid = (lo + hi) / 2;
          (fits(mid, pc) ? lo : hi) = mid;
        }
        scale = lo;
        // Tightening is dropped again if the chosen scale also fits at normal character width.
        tight = rq.allowsTightening && !fits(lo, charWidth);
      } else {
        scale = rq.minimumScaleFactor;
        tight = rq.allowsTightening;
      }
    } else {
      tight = rq.allowsTightening;
    }
  }
  perChar = tight ? tightCharWidth : charWidth;
  std::vector<Line> lines = wrap(glyphs, W, perChar, scale);
  out.scale = scale;
  out.tightened = tight;
  const bool over = int(lines.size()) > limit ||
                    std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return lineWidth(l, perChar, scale) > W + 1e-9; });
  if (over) {
    // Everything after the last allowed line's start goes into that line, cut to fit.
    std::vector<Line> kept(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), size_t(limit)));
    Line rest;
    // Joins the leftover lines with spaces. With limit 1, width 20 and 5 per character, "ab cd ef"
    // is rejoined whole, cut to "ab " to leave room for the ellipsis, and ends as "ab…".
    for (size_t k = kept.size() - 1; k < lines.size(); ++k) {
      if (k > kept.size() - 1) rest.push_back({QLatin1Char(' '), rest.empty() ? size : rest.back().size});
      rest.insert(rest.end(), lines[k].begin(), lines[k].end());
    }
    const Glyph ellipsis{QChar(0x2026), rest.empty() ? size : rest.back().size};
    while (!rest.empty() && lineWidth(rest, perChar, scale) + perChar * ellipsis.size * scale > W + 1e-9) rest.pop_back();
    while (!rest.empty() && rest.back().c == QLatin1Char(' ')) rest.pop_back();
    rest.push_back(ellipsis);
    kept.back() = rest;
    lines = kept;
    out.truncated = true;
  }
  qreal w = 0;
  for (const Line& l : lines) w = std::max(w, lineWidth(l, perChar, scale));
  // The largest font size sets the height of every line: two lines at size 10 and scale 1 are 24
  // high, with baselines at 9 and 21 by default.
  const qreal lh = lineHeight * size * scale;
  out.lineCount = int(lines.size());
  out.size = QSizeF(w, lh * lines.size());
  out.firstBaseline = baseline * size * scale;
  out.lastBaseline = lh * (lines.size() - 1) + baseline * size * scale;
  QStringList shown;
  for (const Line& l : lines) {
    QString s;
    for (const Glyph& g : l) s += g.c;
    shown << s;
  }
  out.shownText = shown.join(QLatin1Char('\n'));
  return out;
}

}  // namespace tovlin::ui
