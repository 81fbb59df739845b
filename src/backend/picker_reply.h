#pragma once
// The "picker" reply: {"sections": [PickSection…], "teams": [PickTeam…]}.

#include "core/json.h"
#include "backend/pick_section.h"
#include "backend/pick_team.h"

namespace tovlin {

struct PickerReply {
  QList<PickSection> sections;
  QList<PickTeam> teams;

  friend bool operator==(const PickerReply&, const PickerReply&) = default;
};

json::Result<PickerReply> decodePickerReply(const QByteArray& body);

}  // namespace tovlin
