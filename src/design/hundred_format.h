#pragma once

#include <QString>

#include <optional>

namespace tovlin {

// Whether a match type names the hundred-ball format.
bool laIsHundredType(const std::optional<QString>& matchType);

}  // namespace tovlin
