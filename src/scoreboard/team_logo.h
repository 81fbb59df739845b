#pragma once
// A team's logo: the shared logo cache first (by upper-cased display code),
// then the backend's path loaded as an image, with a placeholder while it
// loads, when it fails and when there is no usable path.

#include "ui/view.h"

#include <QString>

#include <optional>

namespace tovlin {

ui::View teamLogo(const QString& code, const std::optional<QString>& imagePath, qreal size,
                  const ui::View& placeholder);

}  // namespace tovlin
