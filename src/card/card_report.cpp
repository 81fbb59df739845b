/*
 * Turns one record into a JSON object by building the facts once and passing them to the helpers
 * that the drawn card also uses for its badge, over block and layout, so the report and the card
 * agree. Plain facts go in first. The badge, the run rate and the dismissed batter's key are added
 * only when their helper returns a value, so a reader must take a missing key as "none".
 */
#include "card/card_report.h"

#include "card/card_facts.h"
#include "card/dismissed_batter.h"
#include "card/match_note.h"
#include "card/status_badge.h"

namespace tovlin {

QJsonObject cardReport(const FenwaPropsBridge& p) {
  const FenwaCardFacts f(p);
  QJsonObject o{
      {QStringLiteral("status"), f.status},
      {QStringLiteral("finished"), f.finished},
      {QStringLiteral("preGame"), f.preGame},
      {QStringLiteral("delayed"), f.delayed},
      {QStringLiteral("inningsBreak"), f.inningsBreak},
      {QStringLiteral("isDataRichLive"), f.isDataRichLive},
      {QStringLiteral("isDataRichLiveOrBreak"), f.isDataRichLiveOrBreak},
      {QStringLiteral("leftCode"), f.leftCode()},
      {QStringLiteral("rightCode"), f.rightCode()},
      {QStringLiteral("bowlingCode"), f.bowlingCode},
      {QStringLiteral("winLeft"), f.winLeft},
      {QStringLiteral("winRight"), f.winRight},
      {QStringLiteral("matchupVariant"), matchupVariantName(cxMatchupVariant(f))},
      {QStringLiteral("overBlock"), overBlockKindName(cxOverBlockKind(p, f))},
  };
  // HexRgb drops the alpha channel, so a half-transparent red is reported as "#FF0000".
  if (const auto badge = cxBadge(p, f, CardMode::di, cardPalette(CardMode::di, ui::ColorScheme::Dark)))
    o.insert(QStringLiteral("badge"), QJsonObject{{QStringLiteral("text"), badge->text},
                                                  {QStringLiteral("color"), badge->color.name(QColor::HexRgb).toUpper()},
                                                  {QStringLiteral("isLive"), badge->isLive}});
  // Unlike the badge, the note is written every time, even if its lines are empty.
  const MatchNoteLines note = computeMatchNoteLines(p);
  o.insert(QStringLiteral("noteLines"), QJsonObject{{QStringLiteral("primary"), note.primary},
                                                    {QStringLiteral("secondary"), note.secondary},
                                                    {QStringLiteral("isChase"), note.isChase}});
  if (const auto rr = computeCurrentRunRate(p)) o.insert(QStringLiteral("currentRunRate"), *rr);
  // The layout depends on the mode as well as the record, so one record may give three different
  // letters.
  o.insert(QStringLiteral("layout"),
           QJsonObject{{QStringLiteral("di"), cardLayoutLetter(cxCardLayout(p, f, CardMode::di))},
                       {QStringLiteral("lock"), cardLayoutLetter(cxCardLayout(p, f, CardMode::lock))},
                       {QStringLiteral("widget"), cardLayoutLetter(cxCardLayout(p, f, CardMode::widget))}});
  if (const auto key = dismissedBatterKey(p)) o.insert(QStringLiteral("dismissedBatterKey"), *key);
  return o;
}

}  // namespace tovlin
