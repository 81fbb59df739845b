// The live games list reply.
#include "backend/games_reply.h"
#include "fuzz/fuzz_support.h"

// Refused input is a normal outcome; an accepted list is walked to touch every entry.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto r = tovlin::decodeGamesReply(fuzz::bytes(data, size));
  if (r) {
    for (const auto& g : *r) (void)g.id;
  }
  return 0;
}
