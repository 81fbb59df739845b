/*
 * Holds one screen's open flag and notch size; setOpen announces real changes by signal, while
 * measure stores its result silently.
 */
#include "app/notch_screen.h"

#include <QScreen>

namespace tovlin {

NotchScreen::NotchScreen(quint32 id, QObject* parent) : QObject(parent), displayID(id) {}

quint32 NotchScreen::idForName(const QString& name) {
  if (name.isEmpty()) return 0;
  quint32 h = 2166136261u;
  for (const char c : name.toUtf8()) {
    h ^= quint8(c);
    h *= 16777619u;
  }
  // 0 means "no name"; keep a named screen away from it.
  return h == 0 ? 1 : h;
}

quint32 NotchScreen::id(const QScreen* screen) { return screen ? idForName(screen->name()) : 0; }

void NotchScreen::setOpen(bool open) {
  // Setting the same state again emits nothing, so the connected notch content isn't invalidated
  // for no reason.
  if (open_ == open) return;
  open_ = open;
  emit openChanged(open_);
}

void NotchScreen::measure(const QScreen& screen, const NotchPreferences& prefs) {
  const NotchSize s = measureNotch(screen.name(), screen.geometry(), screen.availableGeometry(), prefs);
  notchWidth = s.width;
  notchHeight = s.height;
}

}  // namespace tovlin
