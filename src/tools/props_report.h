#pragma once
// How the app reads one content-state payload, as the `props` command prints
// it. A whole island reply ({"content_state": …}) is read for its content
// state; when the strict reader refuses it, "error" says why (the key path).

#include "match/local_time_context.h"

#include <QByteArray>
#include <QJsonObject>

namespace tovlin::tools {

QJsonObject propsReport(const QByteArray& contentStateJson, const LocalTimeContext& ctx = LocalTimeContext::current());

}  // namespace tovlin::tools
