#pragma once
// A throw-away self-signed certificate for 127.0.0.1 and its key, for tests only.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace tovlin::test {

inline constexpr char kTestCertificatePem[] = R"PEM(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUZxaNAtLU95gHyYw7w9TMlEAIQk4wCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxODA5MDQyNVoYDzIxMjYxMTI0
MDkwNDI1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQ6D0iyKHp9EnWY+b0JmNvlDT43PI/F2xPHdzX5EiXQOgFR4na+Dmt0
J5ZspPb83KCmGUuGy10kBXlFppJsUu8Mo2QwYjAdBgNVHQ4EFgQUlpLpKWPAEAKZ
vF2ToxKhzI3jbVAwHwYDVR0jBBgwFoAUlpLpKWPAEAKZvF2ToxKhzI3jbVAwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IQC761f66/9rsS/0Of2AWJDOulnr6kd3WfbFX6n7iaUgBQIgAcBRE78pLaZ59R8+
Paop51CdZIjxaC7sqXdewFabBls=
-----END CERTIFICATE-----
)PEM";

inline constexpr char kTestPrivateKeyPem[] = R"PEM(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgzOWeiu3lTcV3zvZx
cixFThbXAv/nQAAIcjy52veoya+hRANCAAQ6D0iyKHp9EnWY+b0JmNvlDT43PI/F
2xPHdzX5EiXQOgFR4na+Dmt0J5ZspPb83KCmGUuGy10kBXlFppJsUu8M
-----END PRIVATE KEY-----
)PEM";

// The certificate as a CA file in `dir`: its path, or empty when it cannot be written.
inline QString writeTestCaFile(const QTemporaryDir& dir) {
  const QString path = dir.filePath(QStringLiteral("ca.pem"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(kTestCertificatePem) < 0) return {};
  return path;
}

}  // namespace tovlin::test
