// The match state record, as the island reply's content state carries it.
#include "fuzz/fuzz_support.h"
#include "match/fenwa_props_bridge.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray in = fuzz::bytes(data, size);
  const tovlin::FenwaPropsBridge decoded = tovlin::FenwaPropsBridge::decode(in);
  if (decoded == tovlin::FenwaPropsBridge::empty()) return 0;
  // What the writer emits must read back as the same record.
  const QByteArray written = QJsonDocument(decoded.toJson()).toJson(QJsonDocument::Compact);
  if (!(tovlin::FenwaPropsBridge::decode(written) == decoded)) fuzz::roundTripFailed("match state", in);
  return 0;
}
