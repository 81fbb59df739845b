// A settings file as found on disk, read in memory (the disk's lock and fsync
// would hold a run to a few hundred inputs a second): whatever reads must be
// written and read back with the same values, and the one-time copy from the
// former store must keep what the standard store already had. An input with a
// NUL byte (never valid JSON) is two files: the standard store's, then the
// former one's; without one it is the former store's, copied into an empty one.
#include "settings/setting_keys.h"
#include "settings/settings_migration.h"
#include "settings/settings_store.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

namespace {

// Equal with the same types all the way down (a whole number read back as a
// real is a change) and NaN equal to itself.
bool same(const QVariant& a, const QVariant& b) {
  if (a.typeId() != b.typeId()) return false;
  switch (a.typeId()) {
    case QMetaType::Double: {
      const double x = a.toDouble(), y = b.toDouble();
      return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    case QMetaType::QVariantList: {
      const QVariantList l = a.toList(), m = b.toList();
      if (l.size() != m.size()) return false;
      for (qsizetype i = 0; i < l.size(); ++i) {
        if (!same(l[i], m[i])) return false;
      }
      return true;
    }
    case QMetaType::QVariantMap: {
      const QVariantMap l = a.toMap(), m = b.toMap();
      if (l.keys() != m.keys()) return false;
      for (auto it = l.cbegin(); it != l.cend(); ++it) {
        if (!same(it.value(), m.value(it.key()))) return false;
      }
      return true;
    }
    default:
      return a == b;
  }
}

void checkRoundTrip(const tovlin::SettingsStore& store, const QByteArray& in) {
  for (const QString& key : store.keys()) {
    if (!tovlin::SettingsStore::isPropertyListValue(store.value(key))) fuzz::roundTripFailed("settings value refused on write", in);
  }
  const auto back = tovlin::SettingsStore::fromFileBytes(store.fileBytes());
  if (!back) fuzz::roundTripFailed("settings file unreadable after write", in);
  if (back->keys() != store.keys()) fuzz::roundTripFailed("settings keys", in);
  for (const QString& key : store.keys()) {
    if (!same(back->value(key), store.value(key))) fuzz::roundTripFailed("settings value", in);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ensureApp();
  const QByteArray in = fuzz::bytes(data, size);
  const qsizetype split = in.indexOf('\0');
  const QByteArray standardBytes = split < 0 ? QByteArrayLiteral("{}") : in.left(split);
  const QByteArray formerBytes = split < 0 ? in : in.mid(split + 1);

  auto former = tovlin::SettingsStore::fromFileBytes(formerBytes);
  if (former) checkRoundTrip(*former, in);
  auto standard = tovlin::SettingsStore::fromFileBytes(standardBytes);
  if (!standard) return 0;
  if (split >= 0) checkRoundTrip(*standard, in);
  if (!former) return 0;

  const tovlin::SettingsStore before = *tovlin::SettingsStore::fromFileBytes(standard->fileBytes());
  tovlin::migrateFormerSettings(*standard, *former);
  if (!standard->has(tovlin::setting::migratedFromNotchId)) fuzz::roundTripFailed("migration left no marker", in);
  const bool done = before.has(tovlin::setting::migratedFromNotchId);
  for (const char* name : {tovlin::setting::picks.name, tovlin::setting::formerPicks.name, tovlin::setting::pinnedId.name}) {
    const QString key = QString::fromLatin1(name);
    const QVariant expected = before.contains(key) || done ? before.value(key) : former->value(key);
    if (!same(standard->value(key), expected)) fuzz::roundTripFailed("migration changed a kept setting", in);
  }
  return 0;
}
