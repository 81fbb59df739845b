#pragma once
// What the card derives from one record, as JSON for people who write a backend.

#include "match/fenwa_props_bridge.h"

#include <QJsonObject>

namespace tovlin {

// The badge and note as the notch draws them (dark palette).
QJsonObject cardReport(const FenwaPropsBridge& p);

}  // namespace tovlin
