#pragma once
// The island-state reply: its "content_state" handed on as parsed JSON, and "moment_at".

#include "backend/backend_result.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace tovlin {

struct IslandProps {
  QJsonValue contentState;          // "content_state", an object or an array, parsed once here
  std::optional<QString> momentAt;  // "moment_at" when it is a string

  friend bool operator==(const IslandProps&, const IslandProps&) = default;
};

// Decodes the body of a status-200 reply. Unparsable JSON is a decoding error;
// a top level that is not an object, or lacks an object or array under
// "content_state", is a status error with code 200 and the body as description.
BackendResult<IslandProps> decodeIslandReply(const QByteArray& body);

}  // namespace tovlin
