#pragma once
// Panels need X11 (override-redirect windows and input shapes), so under a
// Wayland session the application runs through XWayland.

#include <QByteArray>

#include <optional>

namespace tovlin {

struct SessionEnvironment {
  QByteArray waylandDisplay;  // WAYLAND_DISPLAY
  QByteArray sessionType;     // XDG_SESSION_TYPE
  QByteArray qpaPlatform;     // QT_QPA_PLATFORM
};

// The QT_QPA_PLATFORM to set, or none to leave the environment alone: "xcb"
// in a Wayland session unless a platform was chosen explicitly.
std::optional<QByteArray> platformOverride(const SessionEnvironment& env);

// Applies platformOverride() to this process; call before QApplication exists.
// True when it switched a Wayland session to XWayland.
bool preferX11OnWayland();

}  // namespace tovlin
