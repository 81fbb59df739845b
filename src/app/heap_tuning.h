#pragma once
// What glibc's allocator keeps of memory the notch freed. Its peaks are short
// (a moment's layers, a reply body, a decoded picture), and by default glibc
// raises its mapping threshold to the size of every big block freed, so the
// next peaks come from the heap and their pages stay with the process: over
// hours it grows with nothing live.

namespace tovlin {

// Big buffers from their own mappings, unmapped when freed, with the
// threshold fixed, and one arena for every thread. Called once, before any
// thread starts.
void tuneHeapForLongRuns();

}  // namespace tovlin
