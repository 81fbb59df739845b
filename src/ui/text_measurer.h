#pragma once
// The one door through which layout measures text. The Qt measurer shapes with
// QTextLayout and caches; the fake one (fake_text_measurer.h) uses fixed glyph
// widths so layout tests need no fonts.

#include "ui/environment.h"
#include "ui/font.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace tovlin::ui {

struct ResolvedRun {
  QString text;
  Font font;
  QColor color;
  bool operator==(const ResolvedRun&) const = default;
};

struct TextRequest {
  std::vector<ResolvedRun> runs;
  int lineLimit = 0;  // 0 = none
  qreal minimumScaleFactor = 1;
  bool allowsTightening = false;
  TextAlignment alignment = TextAlignment::Leading;
  TruncationMode truncation = TruncationMode::Tail;
  QString plainText() const;
};

// Something that can draw a fitted text; measurers that cannot draw give none.
class TextDrawing {
 public:
  virtual ~TextDrawing() = default;
  virtual void draw(QPainter& p, QPointF topLeft) const = 0;
};

struct TextFit {
  QSizeF size;
  qreal scale = 1;           // applied to every font (minimum scale factor)
  bool tightened = false;
  bool truncated = false;
  int lineCount = 0;
  qreal firstBaseline = 0;   // from the top
  qreal lastBaseline = 0;
  QString shownText;         // the lines as drawn, joined by '\n' (with the ellipsis)
  std::shared_ptr<const TextDrawing> drawing;
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Fits the text into the proposal: nothing on an axis means unbounded (the ideal).
  virtual TextFit fit(const TextRequest& request, std::optional<qreal> width,
                      std::optional<qreal> height) = 0;
};

// The process's Qt measurer (fonts embedded in the binary, cached results).
TextMeasurer& defaultTextMeasurer();

}  // namespace tovlin::ui
