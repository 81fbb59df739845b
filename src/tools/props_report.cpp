#include "tools/props_report.h"

#include "core/json.h"
#include "card/card_report.h"
#include "match/fenwa_conversions.h"
#include "match/fenwa_di_parts.h"
#include "match/fenwa_props_bridge.h"

namespace tovlin::tools {

namespace {

// A whole island reply carries the content state under "content_state"; the
// app reads that object, so the report does too.
QByteArray contentStateOf(const QByteArray& text, const std::optional<QJsonValue>& parsed) {
  if (!parsed || !parsed->isObject()) return text;
  const QJsonValue state = parsed->toObject().value(QStringLiteral("content_state"));
  if (!state.isObject()) return text;
  return json::compact(state);
}

}  // namespace

QJsonObject propsReport(const QByteArray& text, const LocalTimeContext& ctx) {
  const auto whole = json::parse(text);
  const QByteArray contentState = contentStateOf(text, whole ? std::optional<QJsonValue>(*whole) : std::nullopt);
  // decode falls back to the empty record silently; the strict reader says whether it did, and why.
  std::optional<QString> error;
  const auto parsed = json::parse(contentState);
  if (!parsed) {
    error = parsed.error().message;
  } else if (auto strict = FenwaPropsBridge::fromJson(*parsed); !strict) {
    error = strict.error().message;
  }
  const FenwaPropsBridge p = FenwaPropsBridge::decode(contentState);
  const auto state = fenwaState(p, ctx);
  QJsonObject stateJson = state.toJson();
  stateJson.remove(QStringLiteral("lastUpdated"));
  QJsonObject report{
      {QStringLiteral("decoded"), !error},
      {QStringLiteral("record"), p.toJson()},
      {QStringLiteral("matchState"), matchStateName(state.matchState())},
      {QStringLiteral("statusBadgeText"), state.statusBadgeText()},
      {QStringLiteral("parts"), FenwaDIParts(p).toJson()},
      {QStringLiteral("attributes"), fenwaAttributes(p).toJson()},
      {QStringLiteral("state"), stateJson},
      {QStringLiteral("card"), cardReport(p)},
  };
  if (error) report.insert(QStringLiteral("error"), *error);
  return report;
}

}  // namespace tovlin::tools
