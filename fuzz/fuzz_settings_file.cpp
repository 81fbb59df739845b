// A settings file as found on disk: whatever reads must be written and read back
// with the same values.
#include "settings/settings_store.h"
#include "fuzz/fuzz_support.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ensureApp();
  const QByteArray in = fuzz::bytes(data, size);
  const QString path = fuzz::writeScratch(QStringLiteral("in.json"), in);
  auto store = tovlin::SettingsStore::openExisting(path);
  if (!store) return 0;
  const QString outPath = fuzz::writeScratch(QStringLiteral("out.json"), {});
  QFile::remove(outPath);
  {
    tovlin::SettingsStore out(outPath, [](const QString&) {});
    for (const QString& key : store->keys()) {
      if (!out.setValue(key, store->value(key))) fuzz::roundTripFailed("settings value refused on write", in);
    }
  }
  auto back = tovlin::SettingsStore::openExisting(outPath);
  if (!store->keys().isEmpty() && !back) fuzz::roundTripFailed("settings file unreadable after write", in);
  if (back) {
    for (const QString& key : store->keys()) {
      if (back->value(key) != store->value(key)) fuzz::roundTripFailed("settings value", in);
    }
  }
  return 0;
}
