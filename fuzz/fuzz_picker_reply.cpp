// The picks window's teams and leagues reply.
#include "backend/picker_reply.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)tovlin::decodePickerReply(fuzz::bytes(data, size));
  return 0;
}
