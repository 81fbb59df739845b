#include "app/heap_tuning.h"

#include <malloc.h>

namespace tovlin {

void tuneHeapForLongRuns() {
#ifdef __GLIBC__
  // 128 KiB, glibc's own starting value: a crest or a text stays in the heap,
  // a layer or a reply body does not. Fixing it also keeps the heap's top
  // trimmed at 128 KiB instead of twice the raised threshold.
  constexpr int kBig = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kBig);
  mallopt(M_TRIM_THRESHOLD, kBig);
  // One heap for every thread: the network, image and X threads allocate
  // little and seldom at once, and each arena of its own kept its free pages
  // (0.3 MB together). Set before any thread starts.
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace tovlin
