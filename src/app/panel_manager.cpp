/*
 * Keeps a map from screen ids to panels and works on it in two passes. syncPanels matches the map
 * to the connected screens and refreshes the notch sizes, then layout uses those sizes to place,
 * show or hide the panels. layout skips a screen that has no entry, so syncPanels has to run
 * first. After observeScreens, screen signals run both passes through screensChanged.
 */
#include "app/panel_manager.h"

#include "app/notch_panel.h"
#include "app/notch_screen.h"
#include "notch/notch_metrics.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <set>

namespace tovlin {

PanelManager::PanelManager(ContentFactory content, HasGames hasGames, NotchPreferences prefs, QObject* parent)
    : QObject(parent), content_(std::move(content)), hasGames_(std::move(hasGames)), prefs_(std::move(prefs)) {}

PanelManager::~PanelManager() {
  // Panels have no parent widget to delete them; each takes its NotchScreen along as a child
  // object.
  for (auto& [id, e] : panels_) delete e.panel;
}

QRect PanelManager::panelFrame(const QRect& screenGeometry, double notchWidth) {
  const double w = notch_metrics::frameWidth(notchWidth);
  // The small subtraction keeps rounding noise from adding a pixel: 200.0000000001 gives 200,
  // while 200.4 still gives 201.
  const int width = int(std::ceil(w - 1e-9));
  const double mid = screenGeometry.x() + screenGeometry.width() / 2.0;
  // For a screen at x 0 that is 1920 wide, mid is 960; a panel width of 201 gives 859.5, which
  // rounds to 860.
  const int x = int(std::lround(mid - width / 2.0));
  return QRect(x, screenGeometry.top(), width, notch_metrics::kPanelHeight);
}

void PanelManager::syncPanels() {
  std::set<quint32> seen;
  for (QScreen* s : QGuiApplication::screens()) {
    const quint32 id = NotchScreen::id(s);
    seen.insert(id);
    if (auto it = panels_.find(id); it != panels_.end()) {
      it->second.screen->measure(*s, prefs_);
      continue;
    }
    auto* panel = new NotchPanel(s);
    auto* ns = new NotchScreen(id, panel);
    ns->measure(*s, prefs_);
    if (content_) panel->setContent(content_(*panel, *ns));
    panels_.emplace(id, Entry{panel, ns});
  }
  for (auto it = panels_.begin(); it != panels_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    // deleteLater leaves the panel alive until the event loop runs again, so it is hidden first.
    it->second.panel->hide();
    it->second.panel->deleteLater();
    it = panels_.erase(it);
  }
}

void PanelManager::layout() {
  // Without a hasGames_ function nothing counts as live and the panels stay hidden.
  const bool live = hasGames_ && hasGames_();
  for (QScreen* s : QGuiApplication::screens()) {
    auto it = panels_.find(NotchScreen::id(s));
    if (it == panels_.end()) continue;
    NotchPanel* panel = it->second.panel;
    if (!live || hidden_.contains(s->name())) {
      panel->hide();
      continue;
    }
    const QRect target = panelFrame(s->geometry(), it->second.screen->notchWidth);
    if (panel->screen() != s) panel->setScreen(s);
    if (panel->geometry() != target) panel->setGeometry(target);
    if (!panel->isVisible()) panel->show();
    panel->raise();
  }
}

int PanelManager::visibleCount() const {
  int n = 0;
  for (const auto& [id, e] : panels_) n += e.panel->isVisible() ? 1 : 0;
  return n;
}

void PanelManager::observeScreens() {
  for (QScreen* s : QGuiApplication::screens()) watch(s);
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
    watch(s);
    screensChanged();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen*) { screensChanged(); });
}

void PanelManager::watch(QScreen* s) {
  // A unique connection keeps a screen watched twice from running screensChanged twice per change;
  // Qt supports this for member functions, not lambdas.
  connect(s, &QScreen::geometryChanged, this, &PanelManager::screensChanged, Qt::UniqueConnection);
  connect(s, &QScreen::availableGeometryChanged, this, &PanelManager::screensChanged, Qt::UniqueConnection);
}

void PanelManager::screensChanged() {
  syncPanels();
  layout();
  emit screensHandled();
}

}  // namespace tovlin
