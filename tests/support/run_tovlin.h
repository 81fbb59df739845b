#pragma once
// The tovlin command line run in-process, with its exit status and both streams.

#include "tools/command.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace tovlin::test {

struct Run {
  int status;
  QString out;
  QString err;
};

inline Run runTovlin(const QStringList& args, const QByteArray& stdinText = {}) {
  QBuffer in;
  in.setData(stdinText);
  in.open(QIODevice::ReadOnly);
  QString out, err;
  QTextStream o(&out), e(&err);
  tools::CommandIo io{in, o, e};
  const int status = tools::runTool(args, io);
  o.flush();
  e.flush();
  return {status, out, err};
}

}  // namespace tovlin::test
