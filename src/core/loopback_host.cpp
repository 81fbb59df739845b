#include "core/loopback_host.h"

#include <QStringList>

namespace tovlin {

namespace {

bool isLoopbackIpv4(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 4) return false;
  for (const QString& p : parts) {
    bool ok = false;
    const uint n = p.toUInt(&ok, 10);
    if (!ok || p.isEmpty() || p.size() > 3 || n > 255) return false;
  }
  return parts.first().toUInt() == 127;
}

}  // namespace

bool isLoopbackHost(const QString& host) {
  QString h = host.toLower();
  if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']'))) h = h.mid(1, h.size() - 2);
  if (h == QLatin1String("localhost")) return true;
  if (h == QLatin1String("::1") || h == QLatin1String("0:0:0:0:0:0:0:1")) return true;
  if (h.startsWith(QLatin1String("::ffff:"))) return isLoopbackIpv4(h.mid(7));
  return isLoopbackIpv4(h);
}

}  // namespace tovlin
