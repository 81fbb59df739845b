#include "card/status_badge.h"

#include "design/cx_colors.h"
#include "match/status_rules.h"

namespace tovlin {

std::optional<BadgeData> cxBadge(const FenwaPropsBridge& p, const FenwaCardFacts& f, CardMode mode,
                                 const CardPalette& palette) {
  if (!f.finished && f.preGame) return std::nullopt;
  if (f.finished) {
    const QString text = mode == CardMode::widget && p.finishedDateText ? *p.finishedDateText
                                                                         : QStringLiteral("Completed");
    return BadgeData{text, palette.primary, false};
  }
  if (cxIsBreakStatus(f.status)) return BadgeData{cxBreakBadge(f.status), palette.label2, false};
  if (f.delayed)
    return BadgeData{f.status == u"Rain Delay" ? QStringLiteral("Rain Stops Play") : QStringLiteral("Delayed"),
                     kDelayOrange, false};
  return BadgeData{QStringLiteral("LIVE"), CXColors::red, true};
}

QString cxMatchLabel(const FenwaPropsBridge& p) {
  QString label = p.matchLabel.value_or(QStringLiteral("Match"));
  if (p.testDaySession && !p.testDaySession->isEmpty()) label += QStringLiteral(" \u2022 ") + *p.testDaySession;
  return label;
}

}  // namespace tovlin
