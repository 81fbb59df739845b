#include "tools/props_report.h"

#include "card/card_report.h"
#include "match/fenwa_conversions.h"
#include "match/fenwa_di_parts.h"
#include "match/fenwa_props_bridge.h"

namespace tovlin::tools {

QJsonObject propsReport(const QByteArray& contentStateJson, const LocalTimeContext& ctx) {
  // decode falls back to the empty record silently; the strict reader says whether it did.
  const auto parsed = json::parse(contentStateJson);
  const bool decoded = parsed && FenwaPropsBridge::fromJson(*parsed).ok();
  const FenwaPropsBridge p = FenwaPropsBridge::decode(contentStateJson);
  const auto state = fenwaState(p, ctx);
  QJsonObject stateJson = state.toJson();
  stateJson.remove(QStringLiteral("lastUpdated"));
  return {
      {QStringLiteral("decoded"), decoded},
      {QStringLiteral("record"), p.toJson()},
      {QStringLiteral("matchState"), matchStateName(state.matchState())},
      {QStringLiteral("statusBadgeText"), state.statusBadgeText()},
      {QStringLiteral("parts"), FenwaDIParts(p).toJson()},
      {QStringLiteral("attributes"), fenwaAttributes(p).toJson()},
      {QStringLiteral("state"), stateJson},
      {QStringLiteral("card"), cardReport(p)},
  };
}

}  // namespace tovlin::tools
