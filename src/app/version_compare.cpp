/*
 * Parses both strings into number lists and pre-release identifiers, then compares the numbers
 * first and the pre-release only when they tie. A string that does not parse gives no ordering,
 * which isNewerVersion() turns into false.
 */
#include "app/version_compare.h"

#include <QStringList>

#include <algorithm>

namespace tovlin {

namespace {

// An empty pre means a full release: parse() refuses "1.0-", so a dash always leaves at least one
// identifier.
struct Version {
  QList<qulonglong> core;
  QStringList pre;
};

bool allDigits(const QString& s) {
  return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// "v1.2.0-rc.1+5" gives core 1, 2, 0 and pre "rc", "1".
std::optional<Version> parse(QString s) {
  s = s.trimmed();
  if (s.startsWith('v') || s.startsWith('V')) s.remove(0, 1);
  // Cut before looking for the dash, because build metadata may hold one: "1.0+a-b" is a plain
  // 1.0.
  if (const qsizetype plus = s.indexOf('+'); plus >= 0) s.truncate(plus);
  Version v;
  QString core = s;
  if (const qsizetype dash = s.indexOf('-'); dash >= 0) {
    core = s.left(dash);
    v.pre = s.mid(dash + 1).split('.');
    for (const QString& id : v.pre) {
      if (id.isEmpty()) return std::nullopt;
    }
  }
  for (const QString& part : core.split('.')) {
    bool ok = false;
    const qulonglong n = part.toULongLong(&ok);
    // allDigits() refuses signs, blanks and empty parts as in "1..2"; ok catches numbers too large
    // for 64 bits.
    if (!allDigits(part) || !ok) return std::nullopt;
    v.core << n;
  }
  return v;
}

int comparePre(const QStringList& a, const QStringList& b) {
  for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
    const bool an = allDigits(a[i]);
    const bool bn = allDigits(b[i]);
    if (an && bn) {
      const qulonglong x = a[i].toULongLong();
      const qulonglong y = b[i].toULongLong();
      if (x != y) return x < y ? -1 : 1;
    } else if (an != bn) {
      return an ? -1 : 1;  // numeric identifiers sort first
    } else if (const int c = a[i].compare(b[i]); c != 0) {
      return c < 0 ? -1 : 1;
    }
  }
  // All shared identifiers are equal, so the longer list is newer: "alpha" sorts before "alpha.1".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

std::optional<int> compareVersions(const QString& a, const QString& b) {
  const auto va = parse(a);
  const auto vb = parse(b);
  if (!va || !vb) return std::nullopt;
  const qsizetype n = std::max(va->core.size(), vb->core.size());
  for (qsizetype i = 0; i < n; ++i) {
    const qulonglong x = va->core.value(i, 0);
    const qulonglong y = vb->core.value(i, 0);
    if (x != y) return x < y ? -1 : 1;
  }
  // With equal numbers, the side without a pre-release is newer: 1.2.0 beats 1.2.0-rc.1.
  if (va->pre.isEmpty() != vb->pre.isEmpty()) return va->pre.isEmpty() ? 1 : -1;
  return comparePre(va->pre, vb->pre);
}

bool isNewerVersion(const QString& candidate, const QString& current) {
  const auto c = compareVersions(candidate, current);
  return c && *c > 0;
}

}  // namespace tovlin
