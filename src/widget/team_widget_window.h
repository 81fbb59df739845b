#pragma once
// The desktop team widget: a small frameless window that shows the chosen
// team's current match as the home-widget card. It never takes the focus,
// stays below normal windows, keeps out of the taskbar, follows the desktop's
// light or dark appearance and remembers where it was put. Drag it anywhere;
// right-click for "Choose team…", "Refresh" and "Close".

#include "card/card_environment.h"
#include "design/color.h"
#include "widget/team_picker_dialog.h"
#include "widget/team_widget_model.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class QMenu;

namespace tovlin {

namespace ui { class Host; }
class DesktopColorScheme;

class TeamWidgetWindow : public QWidget {
  Q_OBJECT
 public:
  // A medium home widget, in points.
  static constexpr QSize kSize{338, 158};

  struct Options {
    WidgetRenderingMode rendering = WidgetRenderingMode::fullColor;
    // Forced light or dark; none follows the desktop.
    std::optional<ui::ColorScheme> scheme;
  };

  TeamWidgetWindow(TeamWidgetModel& model, Options options, QWidget* parent = nullptr);
  ~TeamWidgetWindow() override;

  ui::Host& host() { return *host_; }
  ui::ColorScheme scheme() const;
  // The menu the right button opens (built each time); for tests.
  QMenu* buildMenu();
  // The open "Choose team…" dialog, if any.
  TeamPickerDialog* picker() const { return picker_; }

 public slots:
  void chooseTeam();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void applyEnvironment();
  void placeInitially();

  TeamWidgetModel& model_;
  Options options_;
  ui::Host* host_ = nullptr;
  DesktopColorScheme* desktop_ = nullptr;
  QTimer savePosition_;
  QPointer<TeamPickerDialog> picker_;
  std::optional<QPoint> pressAt_;  // where a left press began, window coordinates
  bool dragging_ = false;
  bool placed_ = false;
};

}  // namespace tovlin
