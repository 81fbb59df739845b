#pragma once
// The one object that drives the running notch: it owns the notch model and
// the panels, refreshes the games list and the shown game's match state on
// timers, pops every notch open for a moment, and fills the menu's actions.
// Everything runs on the main thread; model subscriptions are queued
// connections, so they run on a later turn of the event loop.

#include "app/desktop_settings.h"
#include "app/login_item.h"
#include "app/panel_manager.h"
#include "app/update_checker.h"
#include "app/update_prompt.h"
#include "backend/live_scores.h"
#include "notch/notch_menu.h"
#include "notch/notch_model.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tovlin {

class PicksWindow;
class SettingsStore;
class SettingsWatch;
class TrayIcon;
class FullScreenWatcher;
class DesktopNotifier;
class SettingsWindow;

class AppDelegate : public QObject {
  Q_OBJECT

 public:
  struct Options {
    // Where diagnostic lines go; standard output unless a test listens.
    LogLine log;
    // Builds each panel's content; none gives the notch view.
    PanelManager::ContentFactory content;
    // The companion phone app's store page, opened from the notch menu.
    QUrl storePageUrl;
    NotchPreferences notchPreferences;
    // Only tests shorten these.
    std::chrono::milliseconds listInterval{30000};
    std::chrono::milliseconds islandInterval{10000};
    std::chrono::milliseconds momentDuration{8000};
  };

  // `updater`, when given, is started at once: it checks now and once a day.
  AppDelegate(SettingsStore& settings, LiveScores scores, std::unique_ptr<LoginItem> loginItem,
              std::unique_ptr<UpdateChecker> updater, Options options, QObject* parent = nullptr);
  ~AppDelegate() override;

  // Start-up wiring; called once the event loop runs.
  void applicationDidFinishLaunching();

  // Starts one games-list refresh; returns at once.
  void refreshList();
  // Starts one request for the shown game's match state; returns at once.
  void refreshIsland();
  // Opens every notch for the moment time, restarting it when one is showing.
  void showMoment(const QString& title);

  void syncPanels();
  void layout();
  void showPicks();
  void setUpLoginItem();
  // Applies the desktop settings as they are now in the store (tray icon, …).
  void applyDesktopSettings();
  void showSettings();

  NotchModel& model() { return model_; }
  const PanelManager& panels() const { return panels_; }
  std::optional<qint64> lastIslandId() const { return lastIslandId_; }
  // None before the first showPicks().
  PicksWindow* picksWindow() const { return picksWindow_.get(); }
  UpdatePrompt& updatePrompt() { return updatePrompt_; }
  // None while the setting hides it.
  TrayIcon* trayIcon() const { return tray_.get(); }
  const DesktopSettings& desktopSettings() const { return desktop_; }
  // None before the first showSettings().
  SettingsWindow* settingsWindow() const { return settingsWindow_.get(); }
  // Screens whose notch is hidden now (turned off or behind a full-screen window).
  QStringList hiddenScreens() const;

 signals:
  // After a games-list or island reply has been handled (applied, dropped or
  // logged as a failure). Lets tests wait without sleeping.
  void listRefreshFinished();
  void islandRequested(qint64 fixtureId);
  void islandRefreshFinished(qint64 fixtureId);

 private:
  void picksChanged();
  PanelManager::ContentFactory notchContent();
  NotchMenuActions menuActions();
  void noteFailure(std::optional<QDateTime> ServiceHealth::*since, const BackendError& error);
  void openStorePage() const;
  void log(const QString& line) const;

  SettingsStore& settings_;
  LiveScores scores_;
  std::unique_ptr<LoginItem> loginItem_;
  Options options_;

  NotchModel model_;
  std::unique_ptr<UpdateChecker> updater_;
  UpdatePrompt updatePrompt_;
  PanelManager panels_;
  QTimer* listTimer_ = nullptr;
  QTimer* islandTimer_ = nullptr;
  // Moments already opened, as (game, "moment_at"); the last few are enough.
  QList<std::pair<qint64, QString>> announcedMoments_;
  static constexpr qsizetype kKeptMoments = 64;
  bool announced(qint64 id, const QString& momentAt) const;
  // Island request numbers: the last one sent, and the newest applied per game.
  quint64 islandRequests_ = 0;
  QHash<qint64, quint64> islandApplied_;
  static constexpr qsizetype kKeptGames = 256;
  QTimer momentCloseWork_;
  std::unique_ptr<PicksWindow> picksWindow_;
  std::optional<qint64> lastIslandId_;
  std::unique_ptr<SettingsWatch> settingsWatch_;
  DesktopSettings desktop_;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<SettingsWindow> settingsWindow_;
  std::unique_ptr<FullScreenWatcher> fullScreen_;
  std::unique_ptr<DesktopNotifier> notifier_;
  void notifyMoment(const FenwaPropsBridge& props);
};

}  // namespace tovlin
