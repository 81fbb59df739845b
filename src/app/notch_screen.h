#pragma once
// The notch geometry and open state of one connected screen, shared between
// the panel manager and that screen's notch view.

#include "app/notch_size.h"

#include <QObject>
#include <QString>

class QScreen;

namespace tovlin {

class NotchScreen : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY openChanged)

 public:
  explicit NotchScreen(quint32 displayID, QObject* parent = nullptr);

  // A stable number for a screen name (FNV-1a of its UTF-8 bytes); 0 for no name.
  static quint32 idForName(const QString& name);
  static quint32 id(const QScreen* screen);

  const quint32 displayID;

  bool open() const { return open_; }
  void setOpen(bool open);

  // Plain values: re-measuring does not redraw by itself; the view picks them
  // up at its next redraw and the panel at the next layout.
  double notchWidth = 8;
  double notchHeight = 24;

  void measure(const QScreen& screen, const NotchPreferences& prefs);

 signals:
  void openChanged(bool open);

 private:
  bool open_ = false;
};

}  // namespace tovlin
