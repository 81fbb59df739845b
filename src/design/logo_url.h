#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tovlin {

// A loadable logo URL from a backend path: trimmed, plain http upgraded to
// https unless the host is loopback.
std::optional<QUrl> sanitizedLogoURL(const std::optional<QString>& path);

}  // namespace tovlin
