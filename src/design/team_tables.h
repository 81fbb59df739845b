#pragma once
// The team tables: constant ones, and the three that describe the current
// match. The current-match tables are process-wide, main thread only, and
// replaced wholesale by FenwaPropsBridge::decode after every island refresh.

#include "design/color.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>

#include <optional>

namespace tovlin {

// Backend team id by upper-cased full team code of the current match.
extern QHash<QString, qint64> gLATeamIdByCode;
// Backend colour text by upper-cased display code (laStripW) of the current match.
extern QHash<QString, QString> gLATeamColorHexByCode;
// The current match is of the hundred-ball format.
extern bool gLARenderHundred;
// Logo image by upper-cased display code. Nothing fills it, so lookups miss
// and callers load the remote image.
extern QHash<QString, QImage> gLALogoImageCache;

// Codes that more than one team uses.
const QSet<QString>& kLACollidingCodes();
// The team id that owns the built-in colour of a colliding code.
const QHash<QString, qint64>& kLACanonicalIdForCode();
// Colours of the hundred-ball teams, used only while gLARenderHundred is set.
const QHash<QString, ui::DynamicColor>& kHundredColorByCode();
// The DesignColors::Team row selected by an upper-cased display code.
std::optional<ui::DynamicColor> laBuiltInTeamColor(const QString& key);

}  // namespace tovlin
