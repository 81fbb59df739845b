// The island state reply: its content state goes on to the match state decoder.
#include "backend/island_reply.h"
#include "fuzz/fuzz_support.h"
#include "match/fenwa_props_bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto r = tovlin::decodeIslandReply(fuzz::bytes(data, size));
  if (!r) return 0;
  // The state is parsed once; decoding it must match decoding its text.
  const auto p = tovlin::FenwaPropsBridge::decode(r->contentState);
  if (!(p == tovlin::FenwaPropsBridge::decode(tovlin::json::compact(r->contentState))))
    fuzz::roundTripFailed("content state decoded from its value and from its text differ", fuzz::bytes(data, size));
  return 0;
}
