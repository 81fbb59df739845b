#pragma once
// A scroll view along one axis: the content gets its ideal length on that axis,
// the scroll view takes the length offered. The offset lives in the host's state
// under the scroll view's id path; the content is not clipped to the bounds.

#include "ui/layout_node.h"
#include "ui/view.h"

#include <QString>

#include <optional>

namespace tovlin::ui {

View ScrollView(Axis axis, const View& content);

// Where the host keeps a scroll view's offset: the key under its id path.
QString scrollKey(const QString& idPath);
// The axis a laid-out scroll view scrolls along; none for any other node.
std::optional<Axis> scrollAxis(const LayoutNode& n);

}  // namespace tovlin::ui
