// Stored and received pick records: every element of a JSON array read as a
// team and as a league, and each record that reads written back unchanged.
#include "core/json.h"
#include "fuzz/fuzz_support.h"
#include "backend/pick_league.h"
#include "backend/pick_team.h"

#include <QJsonArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray in = fuzz::bytes(data, size);
  auto parsed = tovlin::json::parse(in);
  if (!parsed || !parsed->isArray()) return 0;
  for (const QJsonValue& v : parsed->toArray()) {
    if (auto team = tovlin::PickTeam::fromJson(v)) {
      auto again = tovlin::PickTeam::fromJson(team->toJson());
      if (!again || !(*again == *team)) fuzz::roundTripFailed("pick team", in);
    }
    if (auto league = tovlin::PickLeague::fromJson(v)) {
      auto again = tovlin::PickLeague::fromJson(league->toJson());
      if (!again || !(*again == *league)) fuzz::roundTripFailed("pick league", in);
    }
  }
  return 0;
}
