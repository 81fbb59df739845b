// The widget's shared files: followed fixtures, pending toggles, the teams
// cache rows; records that read are written back and read the same.
#include "fuzz/fuzz_support.h"
#include "widget/fenwa_team_entity.h"
#include "widget/widget_records.h"

namespace {

template <class T>
void roundTrip(const QByteArray& in, const char* what) {
  auto records = tovlin::decodeRecordArray<T>(in);
  if (!records) return;
  auto again = tovlin::decodeRecordArray<T>(tovlin::encodeRecordArray(*records));
  if (!again || !(*again == *records)) fuzz::roundTripFailed(what, in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray in = fuzz::bytes(data, size);
  roundTrip<tovlin::WidgetFollowedFixture>(in, "followed fixtures");
  roundTrip<tovlin::PendingFollowToggle>(in, "pending toggles");
  roundTrip<tovlin::TeamRowDTO>(in, "teams cache");
  (void)tovlin::decodeTeamRows(in);
  return 0;
}
