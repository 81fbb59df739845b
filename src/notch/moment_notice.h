#pragma once
// What a desktop notification says about a moment (a wicket, a milestone, a
// result) of one game.

#include "backend/live_game.h"
#include "match/fenwa_props_bridge.h"

#include <QString>
#include <QUrl>

namespace tovlin {

struct MomentNotice {
  QString title;   // the moment's own title: "WICKET!", "FIFTY", "AUS WON"
  QString detail;  // its subtitle, then the score line "IND 187/4 v AUS 142/3"
  QUrl crestUrl;   // the crest of the moment's team (the winner, else the batting side); empty when unknown
  friend bool operator==(const MomentNotice&, const MomentNotice&) = default;
};

MomentNotice momentNotice(const LiveGame& game, const FenwaPropsBridge& props);

}  // namespace tovlin
