#pragma once
// A fresh random anonymous key, shaped like the hosted backend's: a token of
// 208 characters in three base64url segments.

#include <QByteArray>

namespace tovlin::server {

QByteArray makeAnonKey();

}  // namespace tovlin::server
