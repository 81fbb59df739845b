#pragma once
// Which hosts are this machine itself: the one place that decides where plain
// http is acceptable (the backend URL, crest URLs).

#include <QString>

namespace tovlin {

// "localhost", 127.0.0.0/8, ::1 and IPv4-mapped 127.x addresses, as QUrl::host() gives them.
bool isLoopbackHost(const QString& host);

}  // namespace tovlin
