#include "scoreboard/scoreboard_number.h"

#include "scoreboard/design_ui.h"
#include "ui/text.h"

namespace tovlin {

ui::View ScoreboardNumber::body() const {
  return ui::View(ui::Text(value).font(uiFont(font)))
      .foregroundColor(uiPaint(color))
      .popOnChange(value, kScoreboardNumberPopScale, ui::Spring{0.28, 0.65});
}

}  // namespace tovlin
