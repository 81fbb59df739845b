#pragma once
// Status vocabulary: breaks and the formats with more than one innings a side.

#include <QString>

#include <optional>

namespace tovlin {

// Matched by content ("stump", "lunch", "tea", ...), not exact text.
bool cxIsBreakStatus(const QString& status);
// "Stumps, Day 3", "Lunch", ...; other statuses unchanged.
QString cxBreakBadge(const QString& status);
bool cxIsMultiInnings(const std::optional<QString>& matchType);

}  // namespace tovlin
