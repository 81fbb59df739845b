#include "tools/command.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QFile in;
  if (!in.open(stdin, QIODevice::ReadOnly)) return 2;
  QTextStream out(stdout);
  QTextStream err(stderr);
  tovlin::tools::CommandIo io{in, out, err};
  const int status = tovlin::tools::runTool(QCoreApplication::arguments().mid(1), io);
  out.flush();
  err.flush();
  return status;
}
