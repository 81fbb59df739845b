#pragma once
// The lead/trail/need figure of a multi-day match.

#include <QString>

#include <optional>

namespace tovlin {

struct TestStateWordNumber {
  QString word;    // "Trail", "Lead" or "Need"
  QString number;  // the first run of digits
  bool operator==(const TestStateWordNumber&) const = default;
};

std::optional<TestStateWordNumber> cxTestStateWordNumber(const std::optional<QString>& text);

}  // namespace tovlin
