/*
 * Decides from three environment variables whether Qt should use its xcb platform, and writes that
 * choice into the process environment.
 */
#include "app/session_platform.h"

#include <QtGlobal>

namespace tovlin {

std::optional<QByteArray> platformOverride(const SessionEnvironment& env) {
  if (!env.qpaPlatform.trimmed().isEmpty()) return std::nullopt;
  // Either sign is enough; the session type is trimmed and lowered first, so "Wayland" matches
  // too.
  const bool wayland = !env.waylandDisplay.isEmpty() || env.sessionType.trimmed().toLower() == "wayland";
  if (!wayland) return std::nullopt;
  return QByteArray("xcb");
}

bool preferX11OnWayland() {
  const SessionEnvironment env{qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"), qgetenv("QT_QPA_PLATFORM")};
  const std::optional<QByteArray> p = platformOverride(env);
  if (p) qputenv("QT_QPA_PLATFORM", *p);
  return p.has_value();
}

}  // namespace tovlin
