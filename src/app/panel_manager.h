#pragma once
// Keeps exactly one notch panel per connected screen and places them: each
// hangs from its screen's top edge, centred, and all hide while no game is live.

#include "app/notch_size.h"

#include <QObject>
#include <QRect>
#include <QStringList>

#include <functional>
#include <map>

class QScreen;

namespace tovlin {

class NotchPanel;
class NotchScreen;

class PanelManager : public QObject {
  Q_OBJECT

 public:
  // Builds the content of a new panel (the notch view for `screen`); the
  // content hands its shape to `panel.setShape` whenever it changes.
  using ContentFactory = std::function<QWidget*(NotchPanel& panel, NotchScreen& screen)>;
  using HasGames = std::function<bool()>;

  struct Entry {
    NotchPanel* panel = nullptr;
    NotchScreen* screen = nullptr;  // owned by the panel; released with it
  };

  PanelManager(ContentFactory content, HasGames hasGames, NotchPreferences prefs = {}, QObject* parent = nullptr);
  ~PanelManager() override;

  void setPreferences(const NotchPreferences& prefs) { prefs_ = prefs; }
  // Screens (by QScreen::name()) whose notch stays hidden: turned off, or
  // behind a full-screen window. Applied at the next layout().
  void setHiddenScreens(const QStringList& names) { hidden_ = names; }
  // How many notches are on screen now.
  int visibleCount() const;

  // Creates a panel for every new screen, re-measures known ones and removes
  // the panels of screens that are gone.
  void syncPanels();
  // Sizes, places and shows every panel, or hides them all while no game is live.
  void layout();
  // From now on every added or removed screen and every geometry or work-area
  // change of a screen runs syncPanels() then layout().
  void observeScreens();

  const std::map<quint32, Entry>& panels() const { return panels_; }

  // Frame of the panel for a screen with logical `screenGeometry` (top-left origin).
  static QRect panelFrame(const QRect& screenGeometry, double notchWidth);

 signals:
  // After a screen change has been handled; lets observers (and tests) follow.
  void screensHandled();

 private:
  void watch(QScreen* screen);
  void screensChanged();

  ContentFactory content_;
  HasGames hasGames_;
  NotchPreferences prefs_;
  QStringList hidden_;
  std::map<quint32, Entry> panels_;
};

}  // namespace tovlin
