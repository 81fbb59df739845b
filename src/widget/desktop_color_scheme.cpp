/*
 * Settles on light or dark during construction, from one blocking portal read or else the palette,
 * then follows later changes from two sources: the portal's change signal and palette events
 * caught by an application-wide event filter. portal_ holds the portal's latest preference and,
 * while it has a value, outranks the palette. Both sources end in set(), which emits only when the
 * scheme really differs.
 */
#include "widget/desktop_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

namespace tovlin {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
// A desktop without the portal must not hold up the window's first paint.
constexpr int kPortalTimeoutMs = 300;

// Peels one layer per pass, so a value wrapped twice takes two passes and an unwrapped one comes
// back as it is.
QVariant unwrap(QVariant v) {
  // The portal nests the value in variants, once or twice depending on its version.
  while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
  return v;
}

}  // namespace

std::optional<ui::ColorScheme> DesktopColorScheme::fromPortalValue(const QVariant& value) {
  // A value that does not convert to a number counts as no preference, just as 0 or 3 does, and
  // leaves the choice to the palette.
  bool ok = false;
  const uint v = unwrap(value).toUInt(&ok);
  if (!ok) return std::nullopt;
  if (v == 1) return ui::ColorScheme::Dark;
  if (v == 2) return ui::ColorScheme::Light;
  return std::nullopt;
}

// Only a bus that is already there: asking for the session bus without one
// would have libdbus launch a daemon of its own that outlives us.
bool sessionBusPresent() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

DesktopColorScheme::DesktopColorScheme(QObject* parent) : QObject(parent) {
  if (sessionBusPresent()) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      finish();
      return;
    }
    QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettings, QStringLiteral("Read"));
    read << kAppearance << kColorScheme;
    const QDBusMessage reply = bus.call(read, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      portal_ = fromPortalValue(reply.arguments().first());
    }
    // The string-based connect matches the slot by its normalised signature, so these argument
    // types must stay in step with the slot's declaration.
    bus.connect(kPortalService, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
  }
  finish();
}

void DesktopColorScheme::finish() {
  // Assigned directly rather than through set(): this runs inside the constructor, before anyone
  // can be connected to changed().
  scheme_ = portal_.value_or(fromPalette());
  if (qApp) qApp->installEventFilter(this);
}

bool DesktopColorScheme::eventFilter(QObject* watched, QEvent* event) {
  if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !portal_) set(fromPalette());
  return QObject::eventFilter(watched, event);
}

void DesktopColorScheme::portalSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
  if (nameSpace != kAppearance || key != kColorScheme) return;
  // A change to "no preference" empties portal_, which hands control back to the palette and its
  // events.
  portal_ = fromPortalValue(value.variant());
  set(portal_.value_or(fromPalette()));
}

void DesktopColorScheme::set(ui::ColorScheme s) {
  if (s == scheme_) return;
  scheme_ = s;
  emit changed(s);
}

ui::ColorScheme DesktopColorScheme::fromPalette() const {
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  // Lightness runs from 0 to 1: a window grey of 51 out of 255 gives 0.2, so Dark.
  return window.lightnessF() < 0.5 ? ui::ColorScheme::Dark : ui::ColorScheme::Light;
}

}  // namespace tovlin
