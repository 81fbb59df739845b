#pragma once
// What every section of the match card derives from one match state record:
// the status predicates, the two sides (first-batting team on the left), the
// winner flags, the bowling side and which variant, over block and layout
// the record asks for. Pure; the card's views and `tovlin props` read it.

#include "match/fenwa_props_bridge.h"

#include <QList>
#include <QString>

#include <optional>

namespace tovlin {

// Where the card is drawn: the opened notch, the phone's lock screen, a home-screen widget.
enum class CardMode { di, lock, widget };

enum class MatchupVariant { preGame, multiInnings, standard };
enum class OverBlockKind { preGame, result, superOver, multiInnings, currentOver, none };
enum class CardLayout { A, B, C, D, E };

QString matchupVariantName(MatchupVariant v);
QString overBlockKindName(OverBlockKind k);
QString cardLayoutLetter(CardLayout l);

// One team as the card places it.
struct CardSide {
  QString code;
  std::optional<QString> imagePath;
  std::optional<QString> score;
  std::optional<QString> overs;
  // Later innings in multi-innings matches, super overs otherwise.
  QList<FenwaPropsBridge::SuperOverLine> secondLines;
};

struct FenwaCardFacts {
  QString status;  // "NS" when the record has none
  bool finished = false;
  bool preGame = false;
  bool delayed = false;
  bool inningsBreak = false;
  bool isDataRichLive = false;
  bool isDataRichLiveOrBreak = false;
  bool multiInnings = false;  // the format has more than one innings a side
  CardSide left;
  CardSide right;
  QString winner;  // empty when the record names none
  bool winLeft = false;
  bool winRight = false;
  QString bowlingCode;

  explicit FenwaCardFacts(const FenwaPropsBridge& p);

  const QString& leftCode() const { return left.code; }
  const QString& rightCode() const { return right.code; }
  // 0 for the loser's glow after a result, 1 otherwise.
  qreal glowOpacityMultiplier(const QString& code) const;
  bool hasSecondLines() const { return !left.secondLines.isEmpty() || !right.secondLines.isEmpty(); }
};

MatchupVariant cxMatchupVariant(const FenwaCardFacts& f);
OverBlockKind cxOverBlockKind(const FenwaPropsBridge& p, const FenwaCardFacts& f);
// Whether the live layouts (A, B) give the over block a row.
bool cxWantsOverBlock(const FenwaPropsBridge& p, const FenwaCardFacts& f);
CardLayout cxCardLayout(const FenwaPropsBridge& p, const FenwaCardFacts& f, CardMode mode);

bool cxHasMoment(const FenwaPropsBridge& p);
// At least one of the three active players is present.
bool cxHasActivePlayers(const FenwaPropsBridge& p);

}  // namespace tovlin
