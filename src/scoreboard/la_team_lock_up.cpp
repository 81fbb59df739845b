#include "scoreboard/la_team_lock_up.h"

#include "design/design_colors.h"
#include "design/graphemes.h"
#include "design/team_code.h"
#include "design/typography.h"
#include "scoreboard/design_ui.h"
#include "scoreboard/live_activity_compact_key.h"
#include "scoreboard/team_logo.h"
#include "ui/readers.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/text.h"

namespace tovlin {

ui::View laTeamMonogram(const QString& code) {
  return ui::ZStack({ui::Circle().fill(uiPaint(DesignColors::BackgroundsTransparent::primary)),
                     ui::View(ui::Text(graphemePrefix(code, 3)).font(uiFont(DesignTypography::caption2Emphasized)))
                         .foregroundColor(uiPaint(DesignColors::Labels::secondary))
                         .lineLimit(1)});
}

ui::View LATeamLockUp::body() const {
  const LATeamLockUp lockUp = *this;
  return ui::EnvironmentReader([lockUp](const ui::Environment& env) {
    const bool compact = env.get<LiveActivityCompactKey>();
    const FontToken font = compact ? DesignTypography::caption2Emphasized : DesignTypography::calloutEmphasized;
    return ui::VStack(4, ui::HAlign::Center,
                      {teamLogo(lockUp.code, lockUp.imagePath, logoSize(compact), laTeamMonogram(lockUp.code))
                           .id(QStringLiteral("logo")),
                       ui::View(ui::Text(laStripW(lockUp.code)).font(uiFont(font)))
                           .foregroundColor(uiPaint(DesignColors::Labels::primary))
                           .lineLimit(1)})
        .fixedSize(true, false);
  });
}

}  // namespace tovlin
