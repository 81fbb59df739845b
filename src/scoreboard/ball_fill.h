#pragma once
// The match card's square ball markers: one CXColors ball colour per label.
// Leg-byes and byes are recognised in upper case here ("LB", "B").

#include <QColor>
#include <QString>

namespace tovlin {

QColor cxBallFill(const QString& label);

}  // namespace tovlin
