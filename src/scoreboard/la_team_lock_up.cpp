/*
 * Draws a team's logo with its label underneath, or the logo alone when the code gives no label.
 * The monogram built from the same code goes to teamLogo along with the image path. Sizes and
 * fonts follow the compact flag, which is read from the environment and not from a field.
 */
#include "scoreboard/la_team_lock_up.h"

#include "design/design_colors.h"
#include "design/graphemes.h"
#include "design/team_code.h"
#include "design/typography.h"
#include "design/color.h"
#include "scoreboard/live_activity_compact_key.h"
#include "scoreboard/team_logo.h"
#include "ui/readers.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/symbol.h"
#include "ui/text.h"

namespace tovlin {

// Trims before cutting to three, so leading blanks do not use up the prefix: "  INDA" shows "IND".
// A code of blanks alone counts as no code.
ui::View laTeamMonogram(const QString& code) {
  // No code yet: the placeholder team glyph, not a blank disc.
  const QString shown = graphemePrefix(code.trimmed(), 3);
  if (shown.isEmpty())
    return ui::ZStack({ui::Circle().fill(DesignColors::BackgroundsTransparent::primary),
                       ui::View(ui::Symbol(QStringLiteral("person.fill")).size(14))
                           .foregroundColor(DesignColors::Labels::secondary)});
  return ui::ZStack({ui::Circle().fill(DesignColors::BackgroundsTransparent::primary),
                     ui::View(ui::Text(shown).font(DesignTypography::caption2Emphasized))
                         .foregroundColor(DesignColors::Labels::secondary)
                         .lineLimit(1)});
}

ui::View LATeamLockUp::body() const {
  // Copied for the closure, which may run after this object is gone.
  const LATeamLockUp lockUp = *this;
  return ui::EnvironmentReader([lockUp](const ui::Environment& env) {
    const bool compact = env.get<LiveActivityCompactKey>();
    const ui::Font font = compact ? DesignTypography::caption2Emphasized : DesignTypography::calloutEmphasized;
    const ui::View logo =
        teamLogo(lockUp.code, lockUp.imagePath, logoSize(compact), laTeamMonogram(lockUp.code)).id(QStringLiteral("logo"));
    // The label comes from laStripW while the monogram takes the raw code, so the two texts can
    // differ.
    const QString label = laStripW(lockUp.code);
    // Without a code there is no label line, so the logo alone sets the row's middle.
    if (label.trimmed().isEmpty()) return logo.fixedSize(true, false);
    // Fixed horizontally only: the column keeps its natural width instead of being narrowed by its
    // neighbours.
    return ui::VStack(4, ui::HAlign::Center,
                      {logo, ui::View(ui::Text(label).font(font))
                                 .foregroundColor(DesignColors::Labels::primary)
                                 .lineLimit(1)})
        .fixedSize(true, false);
  });
}

}  // namespace tovlin
