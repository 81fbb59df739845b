#pragma once
// What a notch panel shows: the notch view of the shared model and this
// screen, redrawn on every model change. The drawn shape is handed to the panel
// as its input region after every layout, animation frames included. The strip
// of pills also scrolls by dragging.

#include "notch/notch_menu.h"
#include "notch/notch_view.h"
#include "ui/host.h"

#include <QMenu>
#include <QPainterPath>
#include <QPointer>

#include <optional>
#include <utility>

namespace tovlin {

class NotchModel;
class NotchPanel;
class NotchScreen;

class NotchContent : public ui::Host {
  Q_OBJECT

 public:
  NotchContent(NotchModel& model, NotchScreen& screen, NotchPanel& panel, NotchMenuActions menuActions);

  // The menu while it is up, for tests.
  QMenu* menu() const { return menu_; }

 signals:
  void menuShown(QMenu* menu);

 protected:
  void enterEvent(QEnterEvent* e) override;

 private:
  void showMenu(QPointF globalPos);
  // Hover as if the pointer had just moved to where it is now.
  void hoverAt(QPointF pos);

  // What the last tree was built from.
  struct Built {
    NotchViewState state;
    double notchWidth;
    double notchHeight;
    bool open;
    qint64 minute;
    bool operator==(const Built&) const = default;
  };

  NotchModel& model_;
  NotchScreen& screen_;
  NotchPanel& panel_;
  NotchMenuActions menuActions_;
  QPainterPath lastShape_;
  bool animatedBefore_ = false;  // the last layout asked for another frame
  QPointer<QMenu> menu_;
  std::optional<std::pair<Built, ui::View>> built_;
};

}  // namespace tovlin
