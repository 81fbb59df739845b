#pragma once
// Ordering of release versions: dotted numbers ("1.2" equals "1.2.0"), an
// optional leading "v", and a pre-release after "-" sorting before its
// release; build metadata after "+" is ignored.

#include <QString>

#include <optional>

namespace tovlin {

// <0, 0 or >0 as `a` is older than, the same as, or newer than `b`; none when
// either is not a version.
std::optional<int> compareVersions(const QString& a, const QString& b);

// Whether `candidate` is a newer version than `current` (false when unsure).
bool isNewerVersion(const QString& candidate, const QString& current);

}  // namespace tovlin
