#include "app/session_platform.h"

#include <QtGlobal>

namespace tovlin {

std::optional<QByteArray> platformOverride(const SessionEnvironment& env) {
  if (!env.qpaPlatform.trimmed().isEmpty()) return std::nullopt;
  const bool wayland = !env.waylandDisplay.isEmpty() || env.sessionType.trimmed().toLower() == "wayland";
  if (!wayland) return std::nullopt;
  return QByteArray("xcb");
}

void preferX11OnWayland() {
  const SessionEnvironment env{qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"), qgetenv("QT_QPA_PLATFORM")};
  if (auto p = platformOverride(env)) qputenv("QT_QPA_PLATFORM", *p);
}

}  // namespace tovlin
