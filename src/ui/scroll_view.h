#pragma once
// A scroll view along one axis: the content gets its ideal length on that axis,
// the scroll view takes the length offered. The offset lives in the host's state
// under the scroll view's id path; the content is not clipped to the bounds.

#include "ui/view.h"

namespace tovlin::ui {

View ScrollView(Axis axis, const View& content);

}  // namespace tovlin::ui
