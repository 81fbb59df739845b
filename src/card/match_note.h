#pragma once
// The two-line note between the standard matchup row's scores: toss or over
// summary with the run rate in the first innings, the chase sentence with the
// required rate in the second. Read from the record's free texts.

#include "match/fenwa_props_bridge.h"

#include <QString>

#include <optional>

namespace tovlin {

struct MatchNoteLines {
  QString primary;
  QString secondary;  // empty: no second line
  bool isChase = false;
  bool operator==(const MatchNoteLines&) const = default;
};

// The batting side's runs per over with two decimals; none without runs or overs.
std::optional<QString> computeCurrentRunRate(const FenwaPropsBridge& p);
MatchNoteLines computeMatchNoteLines(const FenwaPropsBridge& p);

}  // namespace tovlin
