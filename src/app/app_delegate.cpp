#include "app/app_delegate.h"

#include "app/notch_content.h"
#include "notch/moment_notice.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/settings_watch.h"
#include "app/update_feed.h"
#include "app/stdout_log.h"
#include "app/tray_icon.h"
#include "app/desktop_notifier.h"
#include "app/full_screen_watcher.h"
#include "app/settings_window.h"
#include "picks/picks_window.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDesktopServices>
#include <QStringList>

namespace tovlin {

namespace {

const QString kPrefix = QStringLiteral("[tovlin-notch] ");

std::optional<qint64> idOf(const std::optional<LiveGame>& g) {
  if (!g) return std::nullopt;
  return g->id;
}

QString gamesLine(const QList<LiveGame>& games) {
  QStringList names;
  for (const LiveGame& g : games) names << g.localCode + QStringLiteral(" v ") + g.visitorCode;
  return kPrefix + QString::number(games.size()) + QStringLiteral(" live: ") + names.join(QStringLiteral(", "));
}

QString islandLine(qint64 id, const FenwaPropsBridge& p) {
  auto or_ = [](const std::optional<QString>& v, const QString& fallback) { return v ? *v : fallback; };
  const QString q = QStringLiteral("?"), dash = QStringLiteral("-");
  return kPrefix + QStringLiteral("island ") + QString::number(id) + QStringLiteral(": ") + or_(p.localteamCode, q) +
         QLatin1Char(' ') + or_(p.localteamScore, dash) + QStringLiteral(" v ") + or_(p.visitorteamCode, q) +
         QLatin1Char(' ') + or_(p.visitorteamScore, dash) + QLatin1Char(' ') + or_(p.visitorteamOvers, QString()) +
         QStringLiteral(" batting=") + or_(p.battingTeamCode, dash) + QStringLiteral(" variant=") +
         or_(p.variant, dash);
}

}  // namespace

AppDelegate::AppDelegate(SettingsStore& settings, LiveScores scores, std::unique_ptr<LoginItem> loginItem,
                         std::unique_ptr<UpdateChecker> updater, Options options, QObject* parent)
    : QObject(parent),
      settings_(settings),
      scores_(std::move(scores)),
      loginItem_(std::move(loginItem)),
      options_(std::move(options)),
      model_(settings),
      updater_(std::move(updater)),
      panels_(options_.content ? options_.content : notchContent(), [this] { return !model_.games().isEmpty(); }, options_.notchPreferences) {
  if (!options_.log) options_.log = logLine;
  momentCloseWork_.setSingleShot(true);
  // Moments last their full time: a coarse timer may end one 5 % early.
  momentCloseWork_.setTimerType(Qt::PreciseTimer);
  connect(&momentCloseWork_, &QTimer::timeout, this, [this] { model_.setMomentShowing(false); });
  if (updater_) {
    connect(updater_.get(), &UpdateChecker::report, &updatePrompt_, &UpdatePrompt::show);
    updater_->start();
  }
}

AppDelegate::~AppDelegate() = default;

NotchMenuActions AppDelegate::menuActions() {
  NotchMenuActions actions;
  QPointer<AppDelegate> self(this);
  actions.openStorePage = [self] {
    if (self) self->openStorePage();
  };
  actions.quit = [] { QCoreApplication::quit(); };
  actions.openSettings = [self] {
    if (self) self->showSettings();
  };
  return actions;
}

PanelManager::ContentFactory AppDelegate::notchContent() {
  return [this](NotchPanel& panel, NotchScreen& screen) -> QWidget* {
    return new NotchContent(model_, screen, panel, menuActions());
  };
}

void AppDelegate::applyDesktopSettings() {
  desktop_ = DesktopSettings::load(settings_);
  if (desktop_.showTrayIcon && !tray_) tray_ = std::make_unique<TrayIcon>(model_, menuActions(), options_.log);
  if (!desktop_.showTrayIcon) tray_.reset();
  if (desktop_.hideInFullScreen && !fullScreen_) {
    fullScreen_ = std::make_unique<FullScreenWatcher>();
    connect(fullScreen_.get(), &FullScreenWatcher::changed, this, [this] {
      panels_.setHiddenScreens(hiddenScreens());
      layout();
    });
  }
  if (!desktop_.hideInFullScreen) fullScreen_.reset();
  // Notch sizes and screens turned off: re-measure, re-place, redraw.
  panels_.setPreferences(NotchPreferences::load(settings_));
  panels_.setHiddenScreens(hiddenScreens());
  syncPanels();
  layout();
  model_.sendWillChange();
}

QStringList AppDelegate::hiddenScreens() const {
  QStringList names = desktop_.disabledScreens;
  if (fullScreen_) names += fullScreen_->screens();
  return names;
}

void AppDelegate::showSettings() {
  if (!settingsWindow_) {
    settingsWindow_ = std::make_unique<SettingsWindow>(settings_, model_, [this] { applyDesktopSettings(); });
  }
  settingsWindow_->present();
}

void AppDelegate::notifyMoment(const FenwaPropsBridge& props) {
  using N = DesktopSettings::Notifications;
  if (desktop_.notifications == N::off) return;
  // A notch on screen shows the moment itself.
  if (desktop_.notifications == N::whenHidden && panels_.visibleCount() > 0) return;
  const std::optional<LiveGame> shown = model_.shown();
  if (!shown) return;
  if (!notifier_) notifier_ = std::make_unique<DesktopNotifier>(options_.log);
  const MomentNotice n = momentNotice(*shown, props);
  notifier_->notify(shown->id, n.title, n.detail, n.crestUrl);
}

void AppDelegate::noteFailure(std::optional<QDateTime> ServiceHealth::*since, const BackendError& error) {
  ServiceHealth h = model_.health();
  if (!(h.*since)) h.*since = QDateTime::currentDateTimeUtc();
  h.reason = failureReason(error);
  model_.setHealth(std::move(h));
}

void AppDelegate::openStorePage() const {
  // Only a web page is handed to the browser.
  if (!isWebUrl(options_.storePageUrl)) {
    log(kPrefix + QStringLiteral("no store page address is configured (setting \"storePageURL\")"));
    return;
  }
  QDesktopServices::openUrl(options_.storePageUrl);
}

void AppDelegate::log(const QString& line) const { options_.log(line); }

void AppDelegate::applicationDidFinishLaunching() {
  syncPanels();

  // Every value of the games list lays out the panels, the current one included.
  connect(&model_, &NotchModel::gamesChanged, this, &AppDelegate::layout, Qt::QueuedConnection);
  QMetaObject::invokeMethod(this, &AppDelegate::layout, Qt::QueuedConnection);

  connect(
      &model_, &NotchModel::pinnedIdChanged, this,
      [this] {
        model_.setProps(std::nullopt);
        model_.setIslandUnavailable(false);
        refreshIsland();
      },
      Qt::QueuedConnection);

  QPointer<AppDelegate> self(this);
  model_.openPicks = [self] {
    if (self) self->showPicks();
  };
  // The result window raises and activates itself when the answer is in.
  model_.checkForUpdates = [self] {
    if (self && self->updater_) self->updater_->checkForUpdates();
  };

  setUpLoginItem();
  applyDesktopSettings();

  // The second hop lets the change itself land before we read the picks.
  connect(
      &model_.picks(), &Picks::willChange, this,
      [this] { QMetaObject::invokeMethod(this, &AppDelegate::picksChanged, Qt::QueuedConnection); },
      Qt::QueuedConnection);

  // Picks saved by the picks command (or another store) show without a restart.
  settingsWatch_ = std::make_unique<SettingsWatch>(settings_);
  connect(settingsWatch_.get(), &SettingsWatch::changed, &model_, &NotchModel::reloadStored);
  // So do the desktop settings edited by hand or by another process.
  connect(settingsWatch_.get(), &SettingsWatch::changed, this, [this] {
    applyDesktopSettings();
    if (settingsWindow_) settingsWindow_->refresh();
  });

  panels_.observeScreens();

  refreshList();

  listTimer_ = new QTimer(this);
  connect(listTimer_, &QTimer::timeout, this, &AppDelegate::refreshList);
  listTimer_->start(options_.listInterval);
  // While refreshes fail, redraw now and then: the stale mark appears after
  // its delay and its "Updated … ago" counts up without a reply to wait for.
  // It runs only then: a healthy notch wakes for its polls alone.
  auto* staleTick = new QTimer(this);
  staleTick->setInterval(std::chrono::seconds(5));
  connect(staleTick, &QTimer::timeout, &model_, &NotchModel::sendWillChange);
  connect(&model_, &NotchModel::healthChanged, staleTick, [this, staleTick] {
    if (!model_.health().failingSince()) staleTick->stop();
    else if (!staleTick->isActive()) staleTick->start();
  });

  islandTimer_ = new QTimer(this);
  connect(islandTimer_, &QTimer::timeout, this, &AppDelegate::refreshIsland);
  islandTimer_->start(options_.islandInterval);
}

void AppDelegate::picksChanged() {
  model_.sendWillChange();
  if (model_.pinnedId()) {
    // The pin subscription refreshes the island.
    model_.setPinnedId(std::nullopt);
    return;
  }
  if (idOf(model_.shown()) == lastIslandId_) return;
  model_.setProps(std::nullopt);
  refreshIsland();
}

void AppDelegate::refreshList() {
  const std::optional<qint64> before = idOf(model_.shown());
  QCoro::connect(scores_.fetchLiveGames(), this, [this, before](const BackendResult<QList<LiveGame>>& r) {
    if (!r) {
      log(kPrefix + QStringLiteral("list fetch failed: ") + r.error().logText());
      noteFailure(&ServiceHealth::listFailingSince, r.error());
      emit listRefreshFinished();
      return;
    }
    ServiceHealth h = model_.health();
    h.listFailingSince.reset();
    model_.setHealth(std::move(h));
    model_.setGames(r.value());
    log(gamesLine(model_.games()));
    if (idOf(model_.shown()) != before || !model_.props()) refreshIsland();
    emit listRefreshFinished();
  });
}

void AppDelegate::refreshIsland() {
  const std::optional<LiveGame> shown = model_.shown();
  if (!shown) {
    model_.setProps(std::nullopt);
    return;
  }
  const qint64 id = shown->id;
  lastIslandId_ = id;
  // Island requests may overlap; a reply older than the last one applied for
  // its game is stale, whatever order the network delivers them in.
  const quint64 sequence = ++islandRequests_;
  emit islandRequested(id);
  QCoro::connect(scores_.fetchIslandProps(id), this, [this, id, sequence](const BackendResult<IslandProps>& r) {
    // The user pinned another game or the list changed while this was in flight:
    // nothing to apply, but a failure still gets its line, as below.
    if (idOf(model_.shown()) != id) {
      if (!r) log(kPrefix + QStringLiteral("island fetch failed: ") + r.error().logText() +
                  QStringLiteral(" (its game is no longer shown)"));
      emit islandRefreshFinished(id);
      return;
    }
    // Overtaken by a newer reply for the same game: that one stays, but a
    // failure still gets its line, or a backend that stalls now and then would
    // never show in the log.
    if (sequence < islandApplied_.value(id)) {
      if (!r) log(kPrefix + QStringLiteral("island fetch failed: ") + r.error().logText() +
                  QStringLiteral(" (a newer reply is shown)"));
      emit islandRefreshFinished(id);
      return;
    }
    if (islandApplied_.size() >= kKeptGames && !islandApplied_.contains(id)) islandApplied_.clear();
    islandApplied_.insert(id, sequence);
    if (!r) {
      model_.setProps(std::nullopt);
      model_.setIslandUnavailable(true);
      log(kPrefix + QStringLiteral("island fetch failed: ") + r.error().logText());
      noteFailure(&ServiceHealth::islandFailingSince, r.error());
      emit islandRefreshFinished(id);
      return;
    }
    ServiceHealth h = model_.health();
    h.islandFailingSince.reset();
    h.lastGoodIsland = QDateTime::currentDateTimeUtc();
    model_.setHealth(std::move(h));
    FenwaPropsBridge props = FenwaPropsBridge::decode(r->contentState);
    model_.setProps(props);
    model_.setIslandUnavailable(false);
    // A moment without its title yet stays unseen, so a later reply with the
    // same "moment_at" and a title still opens it.
    const std::optional<QString>& momentAt = r->momentAt;
    if (momentAt && props.activeMomentTitle && !props.activeMomentTitle->isEmpty() && !announced(id, *momentAt)) {
      announcedMoments_.append({id, *momentAt});
      if (announcedMoments_.size() > kKeptMoments) announcedMoments_.removeFirst();
      showMoment(*props.activeMomentTitle);
      notifyMoment(props);
    }
    log(islandLine(id, props));
    emit islandRefreshFinished(id);
  });
}

bool AppDelegate::announced(qint64 id, const QString& momentAt) const {
  return announcedMoments_.contains(std::pair{id, momentAt});
}

void AppDelegate::showMoment(const QString& title) {
  log(kPrefix + QStringLiteral("moment: ") + title);
  model_.setMomentShowing(true);
  // A newer moment gets the full time again.
  momentCloseWork_.stop();
  momentCloseWork_.start(options_.momentDuration);
}

void AppDelegate::syncPanels() { panels_.syncPanels(); }

void AppDelegate::layout() { panels_.layout(); }

void AppDelegate::showPicks() {
  if (!picksWindow_) picksWindow_ = std::make_unique<PicksWindow>(model_.picks(), scores_);
  picksWindow_->show();
}

void AppDelegate::setUpLoginItem() {
  if (!loginItem_) return;
  const bool firstStart = !settings_.get(setting::loginItemConfigured);
  model_.updateOpensAtLogin(tovlin::setUpLoginItem(*loginItem_, settings_));
  if (firstStart && loginItem_->enabled()) {
    log(kPrefix + QStringLiteral("first start: opening at login from now on (") + loginItem_->entryPath() +
        QStringLiteral("); turn it off with \"Launch at login\" in the settings or \"Open at login\" in the menu"));
  }
  QPointer<AppDelegate> self(this);
  model_.setOpensAtLogin = [self](bool on) {
    if (!self) return;
    self->model_.updateOpensAtLogin(tovlin::setOpensAtLogin(*self->loginItem_, on, self->options_.log));
  };
}

}  // namespace tovlin
