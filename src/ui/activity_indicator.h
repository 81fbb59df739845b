#pragma once
// A small spinner, 20 points square, turning while a host shows it.

#include "ui/view.h"

namespace tovlin::ui {

View ActivityIndicator();

}  // namespace tovlin::ui
