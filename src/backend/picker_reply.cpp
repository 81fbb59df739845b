/*
 * Decodes the body of a picker reply into its two lists, both required, handing each element to
 * its own type's fromJson.
 */
#include "backend/picker_reply.h"

namespace tovlin {

json::Result<PickerReply> decodePickerReply(const QByteArray& body) {
  return json::readDocument<PickerReply>(body, [](json::ObjectReader& r) {
    PickerReply reply;
    reply.sections = r.requiredList<PickSection>(QStringLiteral("sections"), &PickSection::fromJson);
    reply.teams = r.requiredList<PickTeam>(QStringLiteral("teams"), &PickTeam::fromJson);
    return reply;
  });
}

}  // namespace tovlin
