// The island state reply: its content state goes on to the match state decoder.
#include "backend/island_reply.h"
#include "fuzz/fuzz_support.h"
#include "match/fenwa_props_bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto r = tovlin::decodeIslandReply(fuzz::bytes(data, size));
  if (r) (void)tovlin::FenwaPropsBridge::decode(r->props.toUtf8());
  return 0;
}
