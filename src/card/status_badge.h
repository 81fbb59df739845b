#pragma once
// The status row's texts: the match label and the badge (red LIVE with a dot,
// an orange delay, a grey break, the completion text, or nothing before the start).

#include "card/card_facts.h"
#include "card/card_palette.h"

#include "match/local_time_context.h"

#include <QColor>
#include <QString>

#include <optional>

namespace tovlin {

struct BadgeData {
  QString text;
  QColor color;  // the text's and the dot's
  bool isLive = false;
  bool operator==(const BadgeData&) const = default;
};

std::optional<BadgeData> cxBadge(const FenwaPropsBridge& p, const FenwaCardFacts& f, CardMode mode,
                                 const CardPalette& palette);
// "Match", or the record's label, with the test day session after a bullet.
QString cxMatchLabel(const FenwaPropsBridge& p);

// The home widget's time text: the local start time before the start, else how
// long ago the data was fetched ("updated … ago", shown without the words).
struct StatusTimeText {
  QString text;
  bool elapsed = false;  // an "updated … ago" figure, drawn in its 40-point box
  bool operator==(const StatusTimeText&) const = default;
};
std::optional<StatusTimeText> cxStatusTimeText(const FenwaPropsBridge& p, const FenwaCardFacts& f,
                                               const LocalTimeContext& ctx);
// "now", "40 sec", "5 min", "3 hr", "2 d": short enough for the 40-point box.
QString cxElapsedText(qint64 seconds);

}  // namespace tovlin
