// tovlin-notch: the live cricket notch, an accessory process with no main window.

#include "app/app_delegate.h"
#include "app/app_version.h"
#include "app/builtin_backend.h"
#include "app/heap_tuning.h"
#include "app/login_item.h"
#include "app/notch_size.h"
#include "app/session_platform.h"
#include "settings/setting_keys.h"
#include "settings/settings_migration.h"
#include "app/single_instance.h"
#include "app/stdout_log.h"
#include "app/update_checker.h"
#include "backend/live_scores.h"
#include "ui/image_cache.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace tovlin;

int main(int argc, char** argv) {
  // Answered before anything starts, so packaging checks and `man`-style use never touch the desktop.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tovlin-notch %s\n", kAppVersion);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("Usage: tovlin-notch [--help | --version]\nLive cricket scores in a notch at the top of every screen.\n");
      return 0;
    }
  }
  tuneHeapForLongRuns();
  makeStdoutLineBuffered();
  if (preferX11OnWayland()) {
    logLine(QStringLiteral("[tovlin-notch] Wayland session: the notch runs through XWayland "
                           "(it needs X11 override-redirect windows and input shapes)"));
  }

  SingleInstance instance;
  if (instance.state() == SingleInstance::State::heldByOther) {
    logLine(SingleInstance::alreadyRunningLine());
    return 0;
  }
  if (instance.state() == SingleInstance::State::unavailable) {
    logLine(QStringLiteral("[tovlin-notch] running without the single-instance lock: ") + instance.error());
  }

  // Qt's own event loop instead of GLib's: each animation frame and each poll
  // wakes every thread's loop, and GLib's costs more per wake-up (its prepare
  // and check passes over every source). Nothing here needs GLib's loop; an
  // explicit QT_NO_GLIB, even empty, is left as it is.
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");

  SettingsStore settings(SettingsStore::pathForDomain(QString::fromLatin1(SettingsStore::kStandardDomain)));
  migrateFormerSettings(settings, formerSettingsPath());

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tovlin-notch"));
  // Closing the picks window must not end the program; only "Quit tovlin" does.
  QApplication::setQuitOnLastWindowClosed(false);
  // A background accessory: Qt's image work (decoding, scaling, large fills)
  // shares two workers instead of one per core, each with its own heap arena.
  QThreadPool::globalInstance()->setMaxThreadCount(2);

  // One manager, so one network thread: the image cache's, whose disk cache the
  // backend's and the update feed's requests bypass.
  QNetworkAccessManager& network = ui::ImageCache::instance().network();
  const QString storePage = settings.get(setting::storePageUrl);
  const QString storePageOrDefault = storePage.isEmpty() ? QStringLiteral(TOVLIN_DEFAULT_STORE_PAGE_URL) : storePage;
  json::Result<BackendChoice> backend =
      chooseBackend(logLine, {QString::fromLatin1(kAppVersion), storePageOrDefault, QString()});
  if (!backend) {
    logLine(QStringLiteral("[tovlin-notch] ") + backend.error().message);
    return 1;
  }
  BackendChoice choice = std::move(backend).value();
  // Crests come from the backend's host too: trust what its client trusts.
  ui::ImageCache::instance().setExtraCaCertificates(choice.config.extraCaCertificates());

  QUrl feedUrl(settings.get(setting::updateFeedUrl));
  if (feedUrl.isEmpty() && choice.builtIn) feedUrl = QUrl(choice.config.baseUrl() + QStringLiteral("/updates/latest.json"));
  auto updater = std::make_unique<UpdateChecker>(network, QString::fromLatin1(kAppVersion), feedUrl);

  auto loginItem = std::make_unique<LoginItem>(LoginItem::defaultEntryPath(),
                                               QStringList{QCoreApplication::applicationFilePath()});
  AppDelegate::Options options;
  options.storePageUrl = QUrl(storePageOrDefault);
  options.notchPreferences = NotchPreferences::load(settings);
  AppDelegate delegate(settings, LiveScores(choice.config, &network), std::move(loginItem), std::move(updater),
                       std::move(options));
  if (choice.builtIn) delegate.model().picks().setLocalImageOrigin(QUrl(choice.config.baseUrl()));
  QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
  app.exec();
  return 0;
}
