#pragma once
// Text. Within its proposed width a text wraps (up to the line limit and the
// lines the proposed height holds), then shrinks down to the minimum scale factor
// (tightening letters first when allowed), then truncates with an ellipsis
// (at the tail; at the head or middle of the last line by truncationMode).
// Texts concatenate with +, each part keeping its own font and colour.

#include "ui/text_measurer.h"
#include "ui/view.h"

namespace tovlin::ui {

struct TextRun {
  QString text;
  std::optional<Font> font = std::nullopt;    // unset: the environment's font
  std::optional<Paint> color = std::nullopt;  // unset: the environment's foreground
  bool operator==(const TextRun&) const = default;
};

class Text : public View {
 public:
  explicit Text(const QString& s);
  explicit Text(std::vector<TextRun> runs);

  // Unlike the View modifiers of the same names, these apply to this text's own
  // runs (those without a font or colour yet), so they survive concatenation.
  Text font(const Font& f) const;
  Text foregroundColor(const Paint& p) const;

  const std::vector<TextRun>& runs() const;
  QString string() const;

  friend Text operator+(const Text& a, const Text& b);
};

// For a text that should shrink before it wraps (the measurer wraps first):
// the fewest lines, 1 to `mostLines`, in which `request` (its line limit
// aside) fits `width` whole, shrinking down to its minimum scale factor; or
// `mostLines` when none does, or when a word alone is wider than a line.
int fewestFittingLines(TextRequest request, qreal width, int mostLines, TextMeasurer& measurer);

}  // namespace tovlin::ui
