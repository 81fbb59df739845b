#include "scoreboard/scoreboard_number.h"

#include "design/color.h"
#include "design/typography.h"
#include "ui/stack.h"
#include "ui/text.h"

namespace tovlin {

ui::View ScoreboardNumber::body() const {
  // Each value is its own identity, so a change cross-fades the old number out
  // and the new one in. Ids are path segments: the value is hex-encoded.
  const QString identity = QStringLiteral("value-") + QString::fromLatin1(value.toUtf8().toHex());
  const ui::View number = ui::View(ui::Text(value).font(font))
                              .foregroundColor(color)
                              .id(identity)
                              .transition(ui::Transition::opacity());
  return ui::ZStack({number}).popOnChange(value, kScoreboardNumberPopScale, ui::Spring{0.28, 0.65});
}

}  // namespace tovlin
