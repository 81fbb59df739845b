#pragma once
// The app under a window test: its settings in a temporary folder with the
// login item already set up, the scripted backend on loopback, and refresh
// intervals so long that only the first fetches run. A test changes what it
// needs (settings, backend replies, options), then starts the app.

#include "app/app_delegate.h"
#include "app/login_item.h"
#include "app/scripted_backend.h"
#include "settings/settings_store.h"

#include <QNetworkAccessManager>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace tovlin::test {

struct AppRig {
  QTemporaryDir dir;
  ScriptedBackend backend;
  SettingsStore settings{dir.filePath("settings.json")};
  QNetworkAccessManager network;
  AppDelegate::Options options;
  std::unique_ptr<AppDelegate> app;

  AppRig() {
    settings.setValue("loginItemConfigured", true);
    options.log = [](const QString&) {};
    options.listInterval = std::chrono::hours(1);
    options.islandInterval = std::chrono::hours(1);
  }

  // A login item whose entry is `entry` inside the rig's folder.
  std::unique_ptr<LoginItem> loginItem(const QString& entry) const {
    return std::make_unique<LoginItem>(dir.filePath(entry), QStringList{"x"});
  }

  // Builds the app with no update checker and runs its start-up wiring.
  AppDelegate& start(std::unique_ptr<LoginItem> login = nullptr) {
    app = std::make_unique<AppDelegate>(settings, LiveScores(BackendConfig::make(backend.baseUrl(), "k").value(), &network),
                                        std::move(login), nullptr, options);
    app->applicationDidFinishLaunching();
    return *app;
  }
};

}  // namespace tovlin::test
