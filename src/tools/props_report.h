#pragma once
// How the app reads one content-state payload, as the `props` command prints it.

#include "match/local_time_context.h"

#include <QByteArray>
#include <QJsonObject>

namespace tovlin::tools {

QJsonObject propsReport(const QByteArray& contentStateJson, const LocalTimeContext& ctx = LocalTimeContext::current());

}  // namespace tovlin::tools
