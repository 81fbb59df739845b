// tovlin-notch: the live cricket notch, an accessory process with no main window.

#include "app/app_delegate.h"
#include "app/login_item.h"
#include "app/session_platform.h"
#include "app/settings_migration.h"
#include "app/settings_store.h"
#include "app/single_instance.h"
#include "app/stdout_log.h"
#include "backend/backend_config.h"
#include "backend/live_scores.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QTimer>

#include <memory>

using namespace tovlin;

int main(int argc, char** argv) {
  makeStdoutLineBuffered();
  preferX11OnWayland();

  SingleInstance instance;
  if (instance.state() == SingleInstance::State::heldByOther) {
    logLine(SingleInstance::alreadyRunningLine());
    return 0;
  }
  if (instance.state() == SingleInstance::State::unavailable) {
    logLine(QStringLiteral("[tovlin-notch] running without the single-instance lock: ") + instance.error());
  }

  SettingsStore settings(SettingsStore::pathForDomain(QString::fromLatin1(SettingsStore::kStandardDomain)));
  migrateFormerSettings(settings, formerSettingsPath());

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tovlin-notch"));
  // Closing the picks window must not end the program; only "Quit tovlin" does.
  QApplication::setQuitOnLastWindowClosed(false);

  QNetworkAccessManager network;
  json::Result<BackendConfig> config = BackendConfig::fromEnvironment();
  if (!config) {
    logLine(QStringLiteral("[tovlin-notch] ") + config.error().message);
    return 1;
  }

  auto loginItem = std::make_unique<LoginItem>(LoginItem::defaultEntryPath(),
                                               QStringList{QCoreApplication::applicationFilePath()});
  AppDelegate delegate(settings, LiveScores(std::move(config).value(), &network), std::move(loginItem), {});
  QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
  app.exec();
  return 0;
}
