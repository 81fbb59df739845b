/*
 * Hosts the widget's view in a desktop window and handles its placing, dragging and menu. The view
 * is a callback that reads the model and the followed fixtures when it runs, so a change only has
 * to invalidate the host. Mouse events reach the host first, and an event filter turns some of
 * them into window moves. Positions and the chosen team are written through a WidgetConfiguration
 * opened on the model's path, since the model hands out its own as const.
 */
#include "widget/team_widget_window.h"

#include "ui/host.h"
#include "widget/desktop_color_scheme.h"
#include "widget/shared_container.h"
#include "widget/team_picker_dialog.h"
#include "widget/team_widget_view.h"
#include "widget/widget_intents.h"
#include "widget/x11_widget_hints.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace tovlin {

namespace {

constexpr int kScreenMargin = 24;
constexpr int kSavePositionAfterMs = 500;

ui::ColorScheme uiScheme(ui::ColorScheme s) { return s == ui::ColorScheme::Light ? ui::ColorScheme::Light : ui::ColorScheme::Dark; }

// A saved place is used only while a good part of the widget still lands on a screen.
bool onSomeScreen(const QRect& r) {
  // At least half the width and half the height must be visible on one screen; parts on different
  // screens are not added up. A 338 by 158 widget needs 169 by 79.
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect visible = s->availableGeometry().intersected(r);
    if (visible.width() >= r.width() / 2 && visible.height() >= r.height() / 2) return true;
  }
  return false;
}

}  // namespace

TeamWidgetWindow::TeamWidgetWindow(TeamWidgetModel& model, Options options, QWidget* parent)
    : QWidget(parent), model_(model), options_(options) {
  setWindowTitle(QStringLiteral("Tovlin team widget"));
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::WindowDoesNotAcceptFocus |
                 Qt::NoDropShadowWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11DoNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(kSize);

  host_ = new ui::Host(this);
  host_->setFocusPolicy(Qt::NoFocus);
  host_->setAttribute(Qt::WA_TranslucentBackground);
  host_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The host covers the whole window and gets the mouse events, so drags have to be caught there,
  // before it treats them as taps.
  host_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  // Without margins, host and window coordinates are the same, which the drag arithmetic in
  // eventFilter() depends on.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(host_);

  desktop_ = new DesktopColorScheme(this);
  connect(desktop_, &DesktopColorScheme::changed, this, &TeamWidgetWindow::applyEnvironment);
  // desktop_ must exist by now: scheme() reads it even when the options force a scheme, because
  // the argument of value_or() is evaluated either way.
  applyEnvironment();

  TeamWidgetActions actions;
  actions.refresh = [] { RefreshFavouriteTeamWidgetIntent{}.perform(); };
  // The followed file changes at once; draw that before the reload's refresh arrives.
  actions.toggle = [this](const ToggleWidgetFollowIntent& t) {
    t.perform();
    host_->invalidate();
  };
  host_->setView([this, actions] {
    return teamWidgetView(model_.state(), readWidgetFollowedFixtureKinds(), QDateTime::currentDateTimeUtc(), actions);
  });
  connect(&model_, &TeamWidgetModel::changed, host_, &ui::Host::invalidate);
  connect(host_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = buildMenu();
    menu->popup(host_->mapToGlobal(at));
  });

  savePosition_.setSingleShot(true);
  savePosition_.setInterval(kSavePositionAfterMs);
  connect(&savePosition_, &QTimer::timeout, this, [this] {
    WidgetConfiguration(model_.configuration().path()).setPosition(pos());
  });
}

TeamWidgetWindow::~TeamWidgetWindow() {
  // A move younger than the timer's 500 ms would otherwise be lost on closing. The model is read
  // here, so it must outlive the window.
  if (savePosition_.isActive()) WidgetConfiguration(model_.configuration().path()).setPosition(pos());
}

ui::ColorScheme TeamWidgetWindow::scheme() const { return options_.scheme.value_or(desktop_->scheme()); }

void TeamWidgetWindow::applyEnvironment() {
  host_->setEnvironment(ui::Environment().withColorScheme(uiScheme(scheme())).with<WidgetRenderingModeKey>(options_.rendering));
}

QMenu* TeamWidgetWindow::buildMenu() {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(QStringLiteral("Choose team…"), this, &TeamWidgetWindow::chooseTeam);
  menu->addAction(QStringLiteral("Refresh"), this, [] { RefreshFavouriteTeamWidgetIntent{}.perform(); });
  menu->addSeparator();
  menu->addAction(QStringLiteral("Close"), this, &QWidget::close);
  return menu;
}

void TeamWidgetWindow::chooseTeam() {
  // The dialog deletes itself on closing, which empties this QPointer, so a second request raises
  // an open dialog and a later one builds a new one.
  if (picker_) {
    picker_->raise();
    picker_->activateWindow();
    return;
  }
  picker_ = new TeamPickerDialog(model_.query(), this);
  picker_->setAttribute(Qt::WA_DeleteOnClose);
  connect(picker_, &QDialog::accepted, this, [this] {
    if (!picker_ || !picker_->chosen()) return;
    WidgetConfiguration configuration(model_.configuration().path());
    // Dropped before the reload is asked for, because currentTeam() prefers an override to the
    // stored team.
    model_.clearTeamOverride();
    // Stores the team and asks every widget, this one included, to reload.
    SelectTeamIntent{*picker_->chosen()}.perform(configuration);
  });
  picker_->show();
}

void TeamWidgetWindow::placeInitially() {
  // Only the first show places the window; hiding and showing it again leaves it where it is.
  if (placed_) return;
  placed_ = true;
  const std::optional<QPoint> saved = WidgetConfiguration(model_.configuration().path()).position();
  if (saved && onSomeScreen(QRect(*saved, size()))) {
    move(*saved);
    return;
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // right() is the last pixel inside the area, hence the + 1. For an area from 0 to 1919, x is
  // 1919 - 338 - 24 + 1 = 1558; the widget ends at 1895 and 24 pixels stay free.
  move(area.right() - width() - kScreenMargin + 1, area.top() + kScreenMargin);
}

void TeamWidgetWindow::showEvent(QShowEvent* event) {
  placeInitially();
  // Before the window is mapped, so the window manager reads it with the rest.
  x11::skipTaskbarAndPager(winId());
  QWidget::showEvent(event);
}

void TeamWidgetWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Every step of a drag restarts the timer, so the file is written once, after the window has
  // rested.
  if (isVisible()) savePosition_.start();
}

bool TeamWidgetWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != host_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) pressAt_ = e->position().toPoint();
      // Reset on each press, as a move run by the window manager may end without a release
      // arriving here.
      dragging_ = false;
      break;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (!pressAt_ || !(e->buttons() & Qt::LeftButton)) break;
      // Below the drag distance the event passes on and the press can still be a tap. With a
      // distance of 10, 6 across and 3 down is 9 and not yet a drag.
      if (!dragging_ && (e->position().toPoint() - *pressAt_).manhattanLength() < QApplication::startDragDistance()) break;
      if (!dragging_) {
        dragging_ = true;
        // The window manager moves it when it can; otherwise we follow the pointer.
        if (windowHandle() && windowHandle()->startSystemMove()) {
          // Forgetting the press makes later move events fall through, so the window is not moved
          // from two sides. dragging_ stays set, so a release that does arrive is still swallowed.
          pressAt_.reset();
          return true;
        }
      }
      // Keeps the pressed spot under the pointer: pressed at (40, 20) with the pointer now at
      // (540, 320), the window goes to (500, 300).
      move(e->globalPosition().toPoint() - *pressAt_);
      return true;  // a drag is not a tap
    }
    case QEvent::MouseButtonRelease:
      pressAt_.reset();
      if (dragging_) {
        dragging_ = false;
        // Swallowed, so the host does not take the end of a drag for a tap on a button.
        return true;
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tovlin
