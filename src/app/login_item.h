#pragma once
// Opening at login through an XDG autostart entry.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tovlin {

class SettingsStore;

class LoginItem {
 public:
  enum class Status { notRegistered, enabled, disabled };

  // `$XDG_CONFIG_HOME/autostart/tovlin-notch.desktop` (~/.config when unset).
  static QString defaultEntryPath();

  // `command` is what the session runs at login: program and arguments.
  LoginItem(QString entryPath, QStringList command);

  // Writes the entry (replacing a disabled one); the error text on failure.
  std::optional<QString> registerItem();
  // Removes the entry; nothing to do when there is none.
  std::optional<QString> unregisterItem();

  // `enabled` when the entry exists and neither Hidden=true nor
  // X-GNOME-Autostart-enabled=false turns it off.
  Status status() const;
  bool enabled() const { return status() == Status::enabled; }
  QString entryPath() const { return path_; }

  // The entry file for `command`.
  static QByteArray entryText(const QStringList& command);
  // The Exec value for `command`: arguments quoted and escaped as desktop entries require.
  static QString execValue(const QStringList& command);
  // Whether an entry's text leaves it switched on.
  static bool entryEnabled(const QByteArray& text);

 private:
  QString path_;
  QStringList command_;
};

using LogLine = std::function<void(const QString&)>;

// The first start for a user registers the login item once (marked by
// "loginItemConfigured"; an error there is silent). Returns whether it is enabled.
bool setUpLoginItem(LoginItem& item, SettingsStore& settings);

// The menu toggle: registers or unregisters, logs a failure as
// "[tovlin] login item: <error>", and returns whether it is enabled now.
bool setOpensAtLogin(LoginItem& item, bool on, const LogLine& log);

}  // namespace tovlin
