#pragma once
// Display codes: a team code without its women's, age-group or A-team suffix.

#include <QString>

namespace tovlin {

QString laStripW(const QString& code);

}  // namespace tovlin
