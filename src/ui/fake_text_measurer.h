#pragma once
// A measurer with fixed metrics, for layout tests: every character is
// `charWidth × size` wide (tightened: `tightCharWidth × size`), a line is
// `lineHeight × size` high with its baseline at `baseline × size`. Wraps at
// spaces, breaks longer words anywhere, truncates the tail (whatever the
// truncation mode) with a one-character "…".

#include "ui/text_measurer.h"

namespace tovlin::ui {

class FakeTextMeasurer : public TextMeasurer {
 public:
  qreal charWidth = 0.5;
  qreal tightCharWidth = 0.45;
  qreal lineHeight = 1.2;
  qreal baseline = 0.9;
  int calls = 0;

  TextFit fit(const TextRequest& request, std::optional<qreal> width, std::optional<qreal> height) override;
};

}  // namespace tovlin::ui
