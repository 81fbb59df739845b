/*
 * Manages the autostart entry that opens the program at login. The file itself is the state:
 * registering writes it, unregistering deletes it, and status reads it back each time, so changes
 * made by desktop tools are seen. The setup and toggle functions at the end return that status
 * rather than assuming their write worked.
 */
#include "app/login_item.h"

#include "settings/setting_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tovlin {

namespace {

bool needsQuoting(const QString& arg) {
  if (arg.isEmpty()) return true;
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  for (const QChar c : arg) {
    if (reserved.contains(c)) return true;
  }
  return false;
}

QString quoteArgument(const QString& arg) {
  QString a = arg;
  // A literal percent sign must be doubled or it would start a field code: 50% becomes 50%%, with
  // no quotes needed.
  a.replace('%', "%%");  // field codes
  if (!needsQuoting(a)) return a;
  QString out = "\"";
  for (const QChar c : a) {
    // These four stay special inside double quotes, so each gets a backslash.
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// The string escapes every desktop-entry value goes through.
QString escapeValue(const QString& v) {
  QString out;
  for (const QChar c : v) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

}  // namespace

QString LoginItem::defaultEntryPath() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is treated like an unset one.
  if (config.isEmpty() || !QDir::isAbsolutePath(config)) config = QDir::homePath() + "/.config";
  return config + "/autostart/tovlin-notch.desktop";
}

LoginItem::LoginItem(QString entryPath, QStringList command) : path_(std::move(entryPath)), command_(std::move(command)) {}

QString LoginItem::execValue(const QStringList& command) {
  QStringList parts;
  for (const QString& a : command) parts << quoteArgument(a);
  // Quoting comes first and value escaping second, since a reader undoes them in reverse. The
  // argument a$b becomes "a\$b" and then "a\\$b" in the file.
  return escapeValue(parts.join(' '));
}

QByteArray LoginItem::entryText(const QStringList& command) {
  QString t;
  t += "[Desktop Entry]\n";
  t += "Type=Application\n";
  t += "Name=tovlin\n";
  t += "Comment=Live cricket scores in the notch\n";
  t += "Exec=" + execValue(command) + "\n";
  t += "Terminal=false\n";
  t += "NoDisplay=true\n";
  t += "X-GNOME-Autostart-enabled=true\n";
  return t.toUtf8();
}

bool LoginItem::entryEnabled(const QByteArray& text) {
  bool inMain = false;
  bool enabled = true;
  for (const QByteArray& raw : text.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (line.startsWith('[')) {
      // Keys count only in the main group, so those of an action group cannot switch the entry
      // off.
      inMain = line == "[Desktop Entry]";
      continue;
    }
    if (!inMain) continue;
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    const QByteArray key = line.left(eq).trimmed();
    // Only the value is lowercased: Hidden=TRUE counts, hidden=true does not. Once off, no later
    // line turns the entry on again.
    const QByteArray value = line.mid(eq + 1).trimmed().toLower();
    if (key == "Hidden" && value == "true") enabled = false;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") enabled = false;
  }
  return enabled;
}

std::optional<QString> LoginItem::registerItem() {
  const QString dir = QFileInfo(path_).absolutePath();
  if (!QDir().mkpath(dir)) return QStringLiteral("Could not create the folder %1").arg(dir);
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
  // leaves the former entry intact.
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("Could not write %1: %2").arg(path_, f.errorString());
  f.write(entryText(command_));
  if (!f.commit()) return QStringLiteral("Could not write %1: %2").arg(path_, f.errorString());
  return std::nullopt;
}

std::optional<QString> LoginItem::unregisterItem() {
  QFile f(path_);
  // A missing file is success, which makes repeated calls harmless.
  if (!f.exists()) return std::nullopt;
  if (!f.remove()) return QStringLiteral("Could not remove %1: %2").arg(path_, f.errorString());
  return std::nullopt;
}

LoginItem::Status LoginItem::status() const {
  QFile f(path_);
  if (!f.exists()) return Status::notRegistered;
  // An entry that exists but cannot be read counts as disabled, not as missing.
  if (!f.open(QIODevice::ReadOnly)) return Status::disabled;
  return entryEnabled(f.readAll()) ? Status::enabled : Status::disabled;
}

bool setUpLoginItem(LoginItem& item, SettingsStore& settings) {
  if (!settings.get(setting::loginItemConfigured)) {
    // Marked before the attempt and whatever its outcome, so later starts neither retry nor bring
    // back an entry the user removed.
    settings.set(setting::loginItemConfigured, true);
    (void)item.registerItem();
  }
  return item.enabled();
}

bool setOpensAtLogin(LoginItem& item, bool on, const LogLine& log) {
  const std::optional<QString> error = on ? item.registerItem() : item.unregisterItem();
  if (error && log) log(QStringLiteral("[tovlin] login item: ") + *error);
  // Read from disk, so after a failure the caller gets the real state and not the requested one.
  return item.enabled();
}

}  // namespace tovlin
